// The page's figures in Debian's headless Chromium, each beside its budget, and the frame
// intervals beside a page that only clears a WebGL canvas (bench/browser/floor.html), as a child
// would play: the first entry into each activity, the spa's soap dragged over the face, a first
// visit's downloads against the site's size, a cold start against a warm one, and the size of the
// page's code. Run by `scripts/bench --browser` (through tests/web/run.sh --bench); writes the
// frame logs and a summary to MAKEOVER_BENCH_OUT when it is set.
import {mkdirSync, readdirSync, readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {gzipSync} from "node:zlib";

import {serve} from "../../tools/web/serve.mjs";
import {boxOf, launchChromium} from "../../tests/web/chromium.mjs";

const site = process.env.MAKEOVER_WEB_SITE;
const out = process.env.MAKEOVER_BENCH_OUT;
const runs = Number(process.env.MAKEOVER_BENCH_RUNS || 3);
const here = dirname(fileURLToPath(import.meta.url));
const lines = [];
const say = (line) => { console.log(line); lines.push(line); };
const verdict = (ok) => (ok ? "ok" : "OVER BUDGET");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, n = 1) => Number(x).toFixed(n);
if (out) mkdirSync(out, {recursive: true});

function files(folder) {
  const found = [];
  for (const entry of readdirSync(folder, {withFileTypes: true})) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...files(path)); else found.push(path);
  }
  return found;
}

// --- the code's size ---------------------------------------------------------------------------
const all = files(site);
const siteBytes = all.reduce((sum, p) => sum + readFileSync(p).length, 0);
const code = all.filter((p) => /\.(wasm|js)$/.test(p) && !p.includes("/assets/"));
const codePacked = code.reduce((sum, p) => sum + gzipSync(readFileSync(p), {level: 9}).length, 0);
say(`site: ${all.length} files, ${fixed(siteBytes / 1048576, 2)} MiB`);
say(`code (wasm and JavaScript, gzip -9): ${fixed(codePacked / 1024)} KiB (budget 300 KiB: ${verdict(codePacked <= 300 * 1024)})`);

// A server that counts what it sends, and one for the floor page.
const counted = {requests: 0, bytes: 0};
const {server, url} = await serve(site, 0, (bytes) => { counted.requests++; counted.bytes += bytes; });
const floor = await serve(here);
const browser = await launchChromium();
const viewport = {width: 600, height: 800};

async function openGame(context, query = "") {
  const page = await context.newPage();
  const shown = [];
  page.on("console", (m) => {
    const match = /^browser: screen (\w+)$/.exec(m.text());
    if (match) shown.push(match[1]);
  });
  await page.goto(url + query);
  await page.waitForFunction(() => window.makeover?.touchable, null, {timeout: 60000});
  return {page, shown};
}
const serviceWorkerReady = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.ready;
  return !!registration.active;
});

// --- a first visit's downloads, and a cold start against a warm one ----------------------------
const cold = [], warm = [], coldTouch = [], warmTouch = [], transfers = [];
for (let run = 0; run < runs; ++run) {
  const context = await browser.newContext({viewport});
  counted.requests = counted.bytes = 0;
  const {page} = await openGame(context);
  cold.push(await page.evaluate(() => window.makeover.firstFrameAt));
  coldTouch.push(await page.evaluate(() => window.makeover.touchableAt));
  await serviceWorkerReady(page);
  // The worker's install has kept every file once it is active.
  transfers.push({...counted});
  await page.close();
  const again = await openGame(context);
  warm.push(await again.page.evaluate(() => window.makeover.firstFrameAt));
  warmTouch.push(await again.page.evaluate(() => window.makeover.touchableAt));
  await context.close();
}
const sent = median(transfers.map((t) => t.bytes));
say(`first visit: ${median(transfers.map((t) => t.requests))} requests, ${fixed(sent / 1048576, 2)} MiB, ` +
    `${fixed(sent / siteBytes, 3)} times the site (budget 1.1: ${verdict(sent <= 1.1 * siteBytes)}; median of ${runs})`);
say(`first frame: cold ${fixed(median(cold), 0)} ms, warm ${fixed(median(warm), 0)} ms (budget: warm no later: ` +
    `${verdict(median(warm) <= median(cold))}); title taking touches: cold ${fixed(median(coldTouch), 0)} ms, ` +
    `warm ${fixed(median(warmTouch), 0)} ms (medians of ${runs}; cold ${cold.map((t) => fixed(t, 0)).join(" / ")}, warm ${warm.map((t) => fixed(t, 0)).join(" / ")})`);

// --- the game as a child plays it, with its frame log --------------------------------------------
async function pointer(page) {
  const box = await boxOf(page, "canvas");
  const at = (x, y) => [box.x + (box.width * x) / 768, box.y + box.height * (1 - y / 1024)];
  return {
    tap: async (x, y) => page.mouse.click(...at(x, y)),
    drag: async (from, to, steps) => {
      await page.mouse.move(...at(...from));
      await page.mouse.down();
      await page.mouse.move(...at(...to), {steps});
      await page.mouse.up();
    },
  };
}
const kSoap = [[130, 105], [385, 558]];
const kCamera = [712, 966];
// The drag the spa is measured on: the soap over the face and back, 4 s of moves.
async function spaDrag(page) {
  const {drag} = await pointer(page);
  for (let i = 0; i < 4; ++i) await drag(...(i % 2 ? [kSoap[1], kSoap[0]] : kSoap), 60);
}
const intervals = (times) => times.slice(1).map((t, i) => t - times[i]);
const over = (xs, ms) => xs.filter((x) => x > ms).length;

const kEntries = ["Level_Screen", "SpaScene", "MakeUpScene", "DressUpScene"];
// One tour with the frame log; `query` adds the page's own options (?no-workers, ?workers=N).
// Returns each first entry's frames and worker time, and the drag's frames.
async function tour(query, logName) {
  const context = await browser.newContext({viewport});
  const {page, shown} = await openGame(context, "?frame-log" + query);
  const {tap} = await pointer(page);
  const logged = () => page.evaluate(() => window.makeover.frameLog.length);
  const framesFrom = async (n) => (await page.evaluate((k) => window.makeover.frameLog.slice(k), n)).map((l) => JSON.parse(l));
  const workerMs = () => page.evaluate(() => window.makeover.workerMs);
  const result = {entries: {}, drag: null};
  // A first entry: from the tap to 1.5 s after the screen is shown.
  async function enter(x, y, name) {
    const from = await logged();
    const worker0 = await workerMs();
    await tap(x, y);
    const deadline = Date.now() + 15000;
    while (!shown.includes(name) && Date.now() < deadline) await page.waitForTimeout(50);
    await page.waitForTimeout(1500);
    result.entries[name] = {frames: await framesFrom(from), workerMs: (await workerMs()) - worker0};
    shown.length = 0;
  }
  const back = async (name) => {
    await page.keyboard.press("Escape");
    const deadline = Date.now() + 15000;
    while (!shown.includes(name) && Date.now() < deadline) await page.waitForTimeout(50);
    shown.length = 0;
    await page.waitForTimeout(800);
  };
  await page.waitForTimeout(1000);
  await enter(199, 352, "Level_Screen");
  await enter(384, 616, "SpaScene");
  const from = await logged();
  await spaDrag(page);
  result.drag = await framesFrom(from);
  // Three photos of the spa, a second or so apart.
  const photosFrom = await logged();
  for (let i = 0; i < 3; ++i) {
    await tap(...kCamera);
    await page.waitForTimeout(1200);
  }
  result.photos = await framesFrom(photosFrom);
  await back("Level_Screen");
  await enter(214, 240, "MakeUpScene");
  await back("Level_Screen");
  await enter(553, 240, "DressUpScene");
  if (out && logName) writeFileSync(join(out, logName), (await page.evaluate(() => window.makeover.frameLog.join("\n"))) + "\n");
  await context.close();
  return result;
}

const entries = Object.fromEntries(kEntries.map((name) => [name, []]));
const drags = [], floorDrags = [], photoRuns = [];
for (let run = 0; run < runs; ++run) {
  const played = await tour("", `page.frames.${run + 1}.jsonl`);
  photoRuns.push(played.photos);
  for (const name of kEntries) entries[name].push(intervals(played.entries[name].frames.map((f) => f.at)));
  drags.push(intervals(played.drag.map((f) => f.at)));

  // The floor: the same drag over a page that only clears its canvas.
  const floorContext = await browser.newContext({viewport});
  const floorPage = await floorContext.newPage();
  await floorPage.goto(floor.url + "floor.html");
  await floorPage.waitForTimeout(1000);
  const floorFrom = await floorPage.evaluate(() => window.frames.length);
  await spaDrag(floorPage);
  floorDrags.push(intervals(await floorPage.evaluate((n) => window.frames.slice(n), floorFrom)));
  await floorContext.close();
}

for (const [name, runsOf] of Object.entries(entries)) {
  const worst = runsOf.map((xs) => Math.max(...xs));
  say(`first entry, ${name}: longest frame interval ${worst.map((w) => fixed(w)).join(" / ")} ms ` +
      `(budget 50 ms: ${verdict(Math.max(...worst) <= 50)}), intervals over 20 ms ${runsOf.map((xs) => `${over(xs, 20)} of ${xs.length}`).join(" / ")}`);
}
for (let run = 0; run < runs; ++run) {
  const game = drags[run], ground = floorDrags[run];
  const allowed = over(ground, 20) + 0.02 * game.length;
  say(`spa drag, run ${run + 1}: ${over(game, 20)} of ${game.length} intervals over 20 ms (longest ${fixed(Math.max(...game))} ms); ` +
      `floor ${over(ground, 20)} of ${ground.length} (longest ${fixed(Math.max(...ground))} ms); budget ${fixed(allowed)}: ${verdict(over(game, 20) <= allowed)}`);
}
// The camera taps: the tap's own frame (the photo's frame drawn), the half second after it (its
// pixels read back a band a frame, copied out and handed to the browser's encoder).
for (let run = 0; run < runs; ++run) {
  const frames = photoRuns[run];
  const taps = frames.map((f, i) => (f.photos ? i : -1)).filter((i) => i >= 0);
  const after = taps.flatMap((i) => frames.slice(i + 1, i + 31));
  const gaps = taps.flatMap((i) => intervals(frames.slice(i, i + 31).map((f) => f.at)));
  say(`camera, run ${run + 1}: ${taps.length} taps, own work in their frames at most ` +
      `${fixed(Math.max(...taps.map((i) => frames[i].work)))} ms, in the 30 frames after at most ` +
      `${fixed(Math.max(...after.map((f) => f.work)))} ms; longest frame interval from a tap on ` +
      `${fixed(Math.max(...gaps))} ms`);
}
// Where the pictures are decoded: the browser's decoder in the page's workers (as played), in
// one worker, or the engine's libpng in the frames (no workers). For each first entry: the
// longest interval, the most own work in a frame, the tap's own handling, the decoding in the
// frames (with the exchange and the reading ahead) and the workers' decoding time.
for (const [label, query] of [["workers", ""], ["one worker", "&workers=1"], ["no workers", "&no-workers"]]) {
  const played = await tour(query, null);
  const parts = kEntries.map((name) => {
    const {frames, workerMs} = played.entries[name];
    const most = (key) => Math.max(...frames.map((f) => f[key]));
    const sum = frames.reduce((total, f) => total + f.decode, 0);
    return `${name} ${fixed(Math.max(...intervals(frames.map((f) => f.at))))} / ${fixed(most("work"))} / ` +
           `${fixed(most("input"))} / ${fixed(sum)} / ${fixed(workerMs)}`;
  });
  say(`decoding, ${label} (longest interval / most work / tap / decoding in frames / in workers, ms): ${parts.join("; ")}`);
}
if (out) writeFileSync(join(out, "page.summary"), lines.join("\n") + "\n");
await browser.close();
server.close();
floor.server.close();
