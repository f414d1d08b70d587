// The scenario runner in the browser beside the native one: for every script in scripts/ and the
// README's first script the JSON lines are the same byte for byte, and each screenshot the
// browser draws matches the native one within a small tolerance.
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

// The share of pixels of two pictures (PNG bytes) that differ by more than 24 in a channel
// from every pixel at or next to the same place in the other: decoded in the page.
function mismatch(page, browserPath, nativePng) {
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
    if (a.width !== b.width || a.height !== b.height) return 1;
    const w = a.width, h = a.height;
    const near = (p, q, x, y) => {
      for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) {
        const xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
        const i = (y * w + x) * 4, j = (yy * w + xx) * 4;
        if (Math.abs(p.data[i] - q.data[j]) <= 24 && Math.abs(p.data[i + 1] - q.data[j + 1]) <= 24 &&
            Math.abs(p.data[i + 2] - q.data[j + 2]) <= 24) return true;
      }
      return false;
    };
    let off = 0;
    for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) if (!near(a, b, x, y) || !near(b, a, x, y)) ++off;
    return off / (w * h);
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
      const share = await mismatch(got.page, shot, readFileSync(join(want.folder, shot)));
      console.log(`${name}: ${shot}: ${(share * 100).toFixed(3)}% of the pixels differ`);
      assert.ok(share < 0.005, `${shot}: ${(share * 100).toFixed(3)}% of the pixels differ`);
    }
    await got.page.close();
  });
}
