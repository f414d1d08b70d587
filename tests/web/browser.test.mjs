// The browser build in a real headless Chromium (Debian's), driven by playwright-core against a
// server of our own on 127.0.0.1 that each test file starts and stops. Run by tests/web/run.sh.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";

import {serve} from "../../tools/web/serve.mjs";
import {boxOf, launchChromium} from "./chromium.mjs";

const site = process.env.MAKEOVER_WEB_SITE;

let server, url, browser, profile;

before(async () => {
  ({server, url} = await serve(site));
  profile = mkdtempSync(join(tmpdir(), "makeover-chromium-"));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, {recursive: true, force: true});
});

// A fresh page on the game, with every console line and every request outside the page's own
// origin kept; resolves once the title takes touches.
async function open(options = {}) {
  const context = await browser.newContext({viewport: {width: 600, height: 800}, ...options});
  const page = await context.newPage();
  const seen = {console: [], errors: [], outside: []};
  page.on("console", (m) => {
    seen.console.push(m.text());
    if (m.type() === "error") seen.errors.push(m.text());
  });
  page.on("pageerror", (e) => seen.errors.push(e.message));
  context.on("request", (r) => {
    if (!r.url().startsWith(url)) seen.outside.push(r.url());
  });
  await page.goto(url);
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
  return {context, page, seen};
}

// A console line, seen already or waited for.
function logged(page, seen, line) {
  if (seen.console.includes(line)) return Promise.resolve();
  return page.waitForEvent("console", {predicate: (m) => m.text() === line, timeout: 10000});
}
// The line the host logs when a screen becomes the running one.
function screenShown(page, seen, name) {
  return logged(page, seen, "browser: screen " + name);
}

// A design point (768 x 1024, y up) as a point of the page.
async function pagePoint(page, x, y) {
  const box = await boxOf(page, "#game");
  return {x: box.x + (box.width * x) / 768, y: box.y + box.height * (1 - y / 1024)};
}
const kPlay = [199, 352];

test("boots to the title with no console error and no request outside its own origin", async () => {
  const {context, page, seen} = await open();
  await screenShown(page, seen, "HelloWorld");
  const times = await page.evaluate(() => ({first: window.makeover.firstFrameAt, touchable: window.makeover.touchableAt}));
  assert.ok(times.first > 0 && times.first <= times.touchable, JSON.stringify(times));
  await page.waitForTimeout(500);
  assert.deepEqual(seen.errors, []);
  // The download is the page's own bytes (a blob of this page), nothing from anywhere else.
  assert.deepEqual(seen.outside.filter((u) => !u.startsWith("blob:" + url)), []);
  await context.close();
});

test("a real tap on the play button reaches the activity select, and starts the sound", async () => {
  const {context, page, seen} = await open();
  // No touch yet: the page has made no audio context, and asking for sound was no error.
  assert.equal(await page.evaluate(() => window.makeover.sound.contextState()), "none");
  const play = await pagePoint(page, ...kPlay);
  await page.mouse.click(play.x, play.y);
  await screenShown(page, seen, "Level_Screen");
  await page.waitForFunction(() => window.makeover.sound.contextState() === "running", null, {timeout: 5000});
  await page.waitForFunction(() => window.makeover.sound.musicPlaying(), null, {timeout: 5000});
  assert.deepEqual(seen.errors, []);
  await context.close();
});

test("two fingers at once are two touches with small ids", async () => {
  const {context, page} = await open({hasTouch: true});
  const cdp = await context.newCDPSession(page);
  const a = await pagePoint(page, 600, 900), b = await pagePoint(page, 650, 120);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {type, touchPoints: points});
  await touch("touchStart", [{x: a.x, y: a.y, id: 11}]);
  await touch("touchStart", [{x: a.x, y: a.y, id: 11}, {x: b.x, y: b.y, id: 12}]);
  assert.equal(await page.evaluate(() => Module._makeover_touching()), 0b11);
  await touch("touchEnd", [{x: b.x, y: b.y, id: 12}]);
  assert.equal(await page.evaluate(() => Module._makeover_touching()), 0b01);
  await touch("touchEnd", []);
  assert.equal(await page.evaluate(() => Module._makeover_touching()), 0);
  await context.close();
});

test("Back returns to the title, where the game asks whether to leave: Enter and Back stay, a tap on leave does nothing, a held press leaves", async () => {
  const {context, page, seen} = await open();
  const play = await pagePoint(page, ...kPlay);
  await page.mouse.click(play.x, play.y);
  await screenShown(page, seen, "Level_Screen");
  await page.waitForTimeout(700);  // the fade
  seen.console.length = 0;
  await page.keyboard.press("Escape");
  await screenShown(page, seen, "HelloWorld");
  await page.waitForTimeout(700);
  const asked = () => seen.console.filter((l) => l === "makeover: leave the game?").length;
  const stayed = () => seen.console.filter((l) => l === "makeover: leave the game? no").length;
  // Each of these keys closes the question on its press; its release must not reach the title,
  // which would ask again.
  for (const key of ["Enter", "Backspace", "Escape"]) {
    const before = stayed();
    await page.keyboard.press("Backspace");
    await page.waitForTimeout(200);
    assert.equal(asked(), before + 1);
    await page.keyboard.press(key);
    await page.waitForTimeout(500);
    assert.equal(stayed(), before + 1, key + " stays");
    assert.equal(asked(), before + 1, "asked again after " + key);
  }
  await page.keyboard.press("Backspace");
  await page.waitForTimeout(200);
  const leave = await pagePoint(page, 384, 270);
  await page.mouse.click(leave.x, leave.y);
  await page.waitForTimeout(2500);
  assert.ok(!seen.console.includes("makeover: leave the game? yes"), "a tap on leave left");
  assert.equal(page.url(), url);
  assert.deepEqual(seen.errors, []);
  // Held for two seconds, it leaves: back to the page the game was opened from.
  await page.mouse.move(leave.x, leave.y);
  await page.mouse.down();
  await page.waitForURL("about:blank", {timeout: 6000});
  await context.close();
});

test("on a phone, a finger held on leave for two seconds leaves", async () => {
  const {context, page, seen} = await open({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true});
  await screenShown(page, seen, "HelloWorld");
  await page.keyboard.press("Escape");
  await logged(page, seen, "makeover: leave the game?");
  const cdp = await context.newCDPSession(page);
  const leave = await pagePoint(page, 384, 270);
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x: leave.x, y: leave.y, id: 1}]});
  await page.waitForURL("about:blank", {timeout: 6000});
  await context.close();
});

test("a hidden page pauses the game and its music; shown again, both go on", async () => {
  const {context, page} = await open();
  const play = await pagePoint(page, ...kPlay);
  await page.mouse.click(play.x, play.y);  // starts the sound
  await page.waitForFunction(() => window.makeover.sound.musicPlaying(), null, {timeout: 5000});
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", {value: h, configurable: true});
    Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const frames = await page.evaluate(() => Module._makeover_frames());
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(() => Module._makeover_frames()), frames);
  assert.equal(await page.evaluate(() => window.makeover.sound.musicPlaying()), false);
  await setHidden(false);
  await page.waitForFunction((f) => Module._makeover_frames() > f + 5, frames, {timeout: 5000});
  await page.waitForFunction(() => window.makeover.sound.musicPlaying(), null, {timeout: 5000});
  await context.close();
});

test("the canvas keeps the 3:4 shape at the device's pixel ratio and follows resizes", async () => {
  const {context, page} = await open({deviceScaleFactor: 2});
  const size = () => page.evaluate(() => {
    const c = document.getElementById("game"), r = c.getBoundingClientRect();
    return [c.width, c.height, Math.round(r.width), Math.round(r.height), Math.round(r.left), Math.round(r.top)];
  });
  assert.deepEqual(await size(), [1200, 1600, 600, 800, 0, 0]);
  await page.setViewportSize({width: 1000, height: 600});  // landscape: bars left and right
  await page.waitForFunction(() => document.getElementById("game").height === 1200);
  assert.deepEqual(await size(), [900, 1200, 450, 600, 275, 0]);
  await context.close();
});

test("after one visit the game plays offline", async () => {
  const context = await browser.newContext({viewport: {width: 600, height: 800}});
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
  // The service worker has kept every file once it is active.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!registration.active) throw new Error("no active service worker");
  });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
  const play = await pagePoint(page, ...kPlay);
  const reached = page.waitForEvent("console", {predicate: (m) => m.text() === "browser: screen Level_Screen", timeout: 10000});
  await page.mouse.click(play.x, play.y);
  await reached;
  await context.close();
});

test("a photo is kept in the browser's storage: after a reload, offline, the gallery shows it and saves it as a download only for a held press", async () => {
  const {context, page, seen} = await open();
  const photos = () => page.evaluate(() => Module.FS.readdir("/photos").filter((n) => n.startsWith("photo-")));
  assert.deepEqual(await photos(), []);
  const tap = async (x, y) => {
    const p = await pagePoint(page, x, y);
    await page.mouse.click(p.x, p.y);
  };
  await tap(...kPlay);
  await screenShown(page, seen, "Level_Screen");
  await page.waitForTimeout(700);
  await tap(384, 616);
  await screenShown(page, seen, "SpaScene");
  await page.waitForTimeout(700);
  const stored = await page.evaluate(() => window.makeover.photosStored);
  await tap(712, 966);  // the camera button
  await page.waitForFunction((n) => window.makeover.photosStored > n, stored, {timeout: 5000});
  const taken = await photos();
  assert.equal(taken.length, 1);

  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!registration.active) throw new Error("no active service worker");
  });
  await context.setOffline(true);
  seen.console.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
  await screenShown(page, seen, "HelloWorld");
  assert.deepEqual(await photos(), taken);
  await tap(712, 966);  // the gallery button
  await page.waitForTimeout(500);
  // The download button (200, 76) gives nothing for a tap; held for two seconds, the shown photo.
  const button = await pagePoint(page, 200, 76);
  await page.mouse.click(button.x, button.y);
  await page.waitForTimeout(2500);
  assert.equal(await page.evaluate(() => window.makeover.handedOut), 0);
  const downloading = page.waitForEvent("download", {timeout: 8000});
  await page.mouse.move(button.x, button.y);
  await page.mouse.down();
  const download = await downloading;
  await page.mouse.up();
  assert.equal(download.suggestedFilename(), taken[0]);
  const bytes = readFileSync(await download.path());
  assert.deepEqual([...bytes.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  const size = await page.evaluate((n) => Module.FS.stat("/photos/" + n).size, taken[0]);
  assert.equal(bytes.length, size);
  // Back closes the gallery; the leave question is not asked.
  await page.keyboard.press("Escape");
  await page.waitForTimeout(300);
  assert.ok(!seen.console.includes("makeover: leave the game?"));
  assert.deepEqual(seen.errors, []);
  // The download is the page's own bytes (a blob of this page), nothing from anywhere else.
  assert.deepEqual(seen.outside.filter((u) => !u.startsWith("blob:" + url)), []);
  await context.close();
});

// Installing: the manifest names the game "Makeover" and gives icons at 192 and 512 pixels, one of
// them maskable; Chromium finds nothing against installing it but what its test profile causes.
test("the page can be installed as the app Makeover, with its icons", async () => {
  const {context, page} = await open();
  const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
  assert.equal(manifest.name, "Makeover");
  const icons = [];
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
      const word = (at) => ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
      return word(16) + "x" + word(20);  // the PNG header's width and height
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
    icons.push(icon.sizes + " " + icon.purpose);
  }
  assert.deepEqual(icons.sort(), ["192x192 any", "512x512 any", "512x512 maskable"]);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
  // A browser context of a test is an incognito one.
  const fromTheProfile = new Set(["in-incognito"]);
  assert.deepEqual(installabilityErrors.filter((e) => !fromTheProfile.has(e.errorId)), []);
  await context.close();
});
