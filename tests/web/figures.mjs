// The browser build's figures for docs/performance.md: download sizes (raw and gzip -9), the
// time from navigation to the first frame and to the title taking touches, and frame times in
// the spa with its busiest effects running, all in Debian's headless Chromium. Run through
// `tests/web/run.sh --figures`; prints a Markdown table.
import {readdirSync, readFileSync, statSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {serve} from "../../tools/web/serve.mjs";
import {boxOf, launchChromium} from "./chromium.mjs";

const site = process.env.MAKEOVER_WEB_SITE;

function files(folder) {
  const out = [];
  for (const entry of readdirSync(folder, {withFileTypes: true})) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) out.push(...files(path)); else out.push(path);
  }
  return out;
}
function sizes(paths) {
  let raw = 0, packed = 0;
  for (const p of paths) {
    const bytes = readFileSync(p);
    raw += bytes.length;
    packed += gzipSync(bytes, {level: 9}).length;
  }
  return {raw, packed};
}
const kb = (n) => (n / 1024).toFixed(0) + " KiB";
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const all = files(site);
const groups = {
  "wasm": all.filter((p) => p.endsWith(".wasm")),
  "JavaScript (module, page, service worker, file list)": all.filter((p) => p.endsWith(".js")),
  "pictures": all.filter((p) => p.endsWith(".png") && p.includes("/assets/")),
  "sounds": all.filter((p) => /\.(mp3|wav|ogg)$/.test(p)),
  "particle files": all.filter((p) => p.endsWith(".plist")),
  "page, manifest, asset list, icon": all.filter((p) => /(\.html|\.webmanifest|assets\.json|icon[-a-z0-9]*\.png)$/.test(p)),
};
const boot = JSON.parse(readFileSync(join(site, "assets.json"), "utf8")).boot.map((n) => join(site, "assets", n));
console.log("| download | raw | gzip -9 |\n|---|---|---|");
for (const [name, paths] of Object.entries(groups)) {
  const s = sizes(paths);
  console.log(`| ${name} (${paths.length} files) | ${kb(s.raw)} | ${kb(s.packed)} |`);
}
const code = sizes([...groups.wasm, ...groups["JavaScript (module, page, service worker, file list)"]]);
const first = sizes(boot);
console.log(`| code (wasm + JavaScript) | ${kb(code.raw)} | ${kb(code.packed)} |`);
console.log(`| the title's files, fetched before the first frame (${boot.length}) | ${kb(first.raw)} | ${kb(first.packed)} |`);

const {server, url} = await serve(site);
const browser = await launchChromium();

// Each run in a fresh context: nothing cached, no service worker yet.
const firstFrames = [], touchables = [];
for (let run = 0; run < 7; ++run) {
  const context = await browser.newContext({viewport: {width: 600, height: 800}});
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
  const t = await page.evaluate(() => [window.makeover.firstFrameAt, window.makeover.touchableAt]);
  firstFrames.push(t[0]);
  touchables.push(t[1]);
  await context.close();
}
console.log(`\n| start | median of 7 | slowest |\n|---|---|---|`);
console.log(`| navigation to first frame | ${median(firstFrames).toFixed(0)} ms | ${Math.max(...firstFrames).toFixed(0)} ms |`);
console.log(`| navigation to the title taking touches | ${median(touchables).toFixed(0)} ms | ${Math.max(...touchables).toFixed(0)} ms |`);

// Frame times: every display frame's callback (the steps and the drawing) timed in the page.
const context = await browser.newContext({viewport: {width: 600, height: 800}});
const page = await context.newPage();
await page.addInitScript(() => {
  const plain = window.requestAnimationFrame.bind(window);
  window.frameTimes = [];
  window.requestAnimationFrame = (callback) => plain((now) => {
    const start = performance.now();
    callback(now);
    window.frameTimes.push(performance.now() - start);
  });
});
await page.goto(url);
await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 20000});
const box = await boxOf(page, "#game");
const at = (x, y) => [box.x + (box.width * x) / 768, box.y + box.height * (1 - y / 1024)];
const drag = async (from, to, steps) => {
  await page.mouse.move(...at(...from));
  await page.mouse.down();
  await page.mouse.move(...at(...to), {steps});
};
await page.mouse.click(...at(199, 352));  // play
await page.waitForTimeout(1000);
await page.mouse.click(...at(384, 616));  // the spa
await page.waitForTimeout(1300);
await drag([130, 105], [385, 558], 40);  // soap over the face
await page.mouse.up();
await drag([384, 80], [385, 558], 40);   // the shower, kept running over it
await page.evaluate(() => { window.frameTimes.length = 0; });
for (let i = 0; i < 40; ++i) await page.mouse.move(...at(385 + (i % 2 ? 40 : -40), 558 + (i % 3) * 20), {steps: 4});
await page.waitForTimeout(3000);
const times = await page.evaluate(() => window.frameTimes.slice());
await page.mouse.up();
const sorted = [...times].sort((a, b) => a - b);
const q = (f) => sorted[Math.min(sorted.length - 1, Math.floor(f * sorted.length))];
console.log(`\n| spa, shower running over the soap (${times.length} frames) | median | 99th percentile | slowest |\n|---|---|---|---|`);
console.log(`| frame callback (steps and drawing) | ${q(0.5).toFixed(2)} ms | ${q(0.99).toFixed(2)} ms | ${sorted[sorted.length - 1].toFixed(2)} ms |`);
console.log(`| frames over 16.7 ms | ${times.filter((t) => t > 16.7).length} of ${times.length} | | |`);
await browser.close();
server.close();
