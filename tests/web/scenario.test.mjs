// The scenario runner in the browser beside the native one: for every script in scripts/ and the
// README's first script the JSON lines are the same byte for byte, and each screenshot the
// browser draws is the native one but for the rounding of two rasterisers running one renderer
// (Chromium's SwiftShader and Mesa's llvmpipe).
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {mkdtempSync, readdirSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {basename, join} from "node:path";
import {fileURLToPath} from "node:url";

import {serve} from "../../tools/web/serve.mjs";
import {launchChromium} from "./chromium.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const native = process.env.MAKEOVER_BINARY;
const readmeScript = "screen\ntap 199 352\nwait 1\nscreen\nkey back\nwait 1\nscreen\n";

let server, url, browser, work;

// The most two screenshots of one frame were measured apart in a channel.
const kMostApart = 3;

before(async () => {
  ({server, url} = await serve(process.env.MAKEOVER_WEB_SCENARIO));
  browser = await launchChromium();
  work = mkdtempSync(join(tmpdir(), "makeover-scenario-"));
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) rmSync(work, {recursive: true, force: true});
});

// The native runner's output, run in a folder of its own (screenshots land there).
function runNative(name, text) {
  const folder = mkdtempSync(join(work, name + "-"));
  const output = execFileSync(native, ["--headless"], {cwd: folder, input: text, maxBuffer: 1 << 26});
  return {folder, output: output.toString("utf8")};
}

async function runInBrowser(query) {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url + "scenario.html?" + query);
  await page.waitForFunction(() => window.scenario.done, null, {timeout: 120000});
  const result = await page.evaluate(() => ({status: window.scenario.status, lines: window.scenario.lines}));
  return {page, errors, ...result};
}

// How far two pictures (PNG bytes) are apart, decoded in the page: the largest difference in
// a channel at the same place, and the share of pixels that differ at all.
function difference(page, browserPath, nativePng) {
  return page.evaluate(async ([path, nativeBase64]) => {
    const decode = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const a = await decode(window.scenario.file(path));
    const b = await decode(Uint8Array.from(atob(nativeBase64), (c) => c.charCodeAt(0)));
    if (a.width !== b.width || a.height !== b.height) return {worst: 255, share: 1};
    let worst = 0, off = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      let pixel = 0;
      for (let k = 0; k < 3; ++k) pixel = Math.max(pixel, Math.abs(a.data[i + k] - b.data[i + k]));
      worst = Math.max(worst, pixel);
      if (pixel) ++off;
    }
    return {worst, share: off / (a.width * a.height)};
  }, [browserPath, nativePng.toString("base64")]);
}

const scripts = readdirSync(join(root, "scripts")).filter((f) => f.endsWith(".script")).sort();

test("the README's first script prints the same lines in the browser", async () => {
  const want = runNative("readme", readmeScript).output;
  const got = await runInBrowser("text=" + encodeURIComponent(readmeScript));
  assert.equal(got.lines.map((l) => l + "\n").join(""), want);
  assert.equal(got.status, 0);
  assert.deepEqual(got.errors, []);
  await got.page.close();
});

for (const file of scripts) {
  const name = basename(file, ".script");
  test(`scripts/${file} prints the same lines in the browser, and its screenshots match`, async () => {
    const text = readFileSync(join(root, "scripts", file), "utf8");
    const want = runNative(name, text);
    const got = await runInBrowser("script=" + encodeURIComponent(name));
    assert.equal(got.lines.map((l) => l + "\n").join(""), want.output);
    assert.deepEqual(got.errors, []);
    for (const line of got.lines) {
      const shot = JSON.parse(line).screenshot;
      if (!shot) continue;
      const {worst, share} = await difference(got.page, shot, readFileSync(join(want.folder, shot)));
      console.log(`${name}: ${shot}: at most ${worst} apart in a channel, ${(share * 100).toFixed(3)}% of the pixels differ`);
      assert.ok(worst <= kMostApart, `${shot}: ${worst} apart in a channel`);
    }
    await got.page.close();
  });
}
