// The browser build in a real headless Chromium (Debian's), driven by playwright-core against a
// server of our own on 127.0.0.1 that each test file starts and stops. Run by tests/web/run.sh.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {mkdtempSync, rmSync} from "node:fs";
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

// The line the host logs when a screen becomes the running one.
function screenShown(page, seen, name) {
  const line = "browser: screen " + name;
  if (seen.console.includes(line)) return Promise.resolve();
  return page.waitForEvent("console", {predicate: (m) => m.text() === line, timeout: 10000});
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

test("Back returns to the title, and on the title the page asks whether to leave", async () => {
  const {context, page, seen} = await open();
  const play = await pagePoint(page, ...kPlay);
  await page.mouse.click(play.x, play.y);
  await screenShown(page, seen, "Level_Screen");
  await page.waitForTimeout(700);  // the fade
  seen.console.length = 0;
  await page.keyboard.press("Escape");
  await screenShown(page, seen, "HelloWorld");
  await page.waitForTimeout(700);
  await page.keyboard.press("Backspace");
  await page.waitForSelector("#ask.shown", {timeout: 5000});
  await page.click("#stay");
  assert.equal(await page.locator("#ask.shown").count(), 0);
  await page.keyboard.press("Backspace");
  await page.waitForSelector("#ask.shown", {timeout: 5000});
  // Escape or Backspace closes the question on its press; its release must not reach the
  // title, which would ask again.
  for (const key of ["Escape", "Backspace"]) {
    await page.keyboard.press(key);
    assert.equal(await page.locator("#ask.shown").count(), 0);
    await page.waitForTimeout(500);
    assert.equal(await page.locator("#ask.shown").count(), 0, `asked again after ${key}`);
    await page.keyboard.press("Backspace");
    await page.waitForSelector("#ask.shown", {timeout: 5000});
  }
  assert.deepEqual(seen.errors, []);
  // Leaving goes back to the page the game was opened from.
  await page.click("#leave");
  await page.waitForURL("about:blank", {timeout: 5000});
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

test("a photo is kept in the browser's storage: after a reload, offline, the gallery shows it and the page offers its download", async () => {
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
  await page.waitForSelector("#download.shown", {timeout: 5000});
  const offered = await page.evaluate(async () => {
    const link = document.getElementById("download");
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return {name: link.download, size: bytes.length, start: [...bytes.slice(0, 4)]};
  });
  assert.equal(offered.name, taken[0]);
  assert.deepEqual(offered.start, [0x89, 0x50, 0x4e, 0x47]);
  const size = await page.evaluate((n) => Module.FS.stat("/photos/" + n).size, taken[0]);
  assert.equal(offered.size, size);
  // Back closes the gallery, and the link goes with it; the leave question is not asked.
  await page.keyboard.press("Escape");
  await page.waitForSelector("#download.shown", {state: "detached", timeout: 5000}).catch(() => {});
  assert.equal(await page.locator("#download.shown").count(), 0);
  assert.equal(await page.locator("#ask.shown").count(), 0);
  assert.deepEqual(seen.errors, []);
  // The download is the page's own bytes (a blob of this page), nothing from anywhere else.
  assert.deepEqual(seen.outside.filter((u) => !u.startsWith("blob:" + url)), []);
  await context.close();
});
