// Debian's Chromium through playwright-core, as every browser test and the figures start it:
// WebGL through SwiftShader, and the sandbox left on except for root, which Chromium refuses to
// sandbox.
import {createRequire} from "node:module";

const require = createRequire(process.env.MAKEOVER_NODE_MODULES + "/");
const {chromium} = require("playwright-core");

export function launchChromium() {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launch({
    executablePath: process.env.MAKEOVER_CHROMIUM || "/usr/bin/chromium",
    args,
  });
}

// Where an element stands in the page, in CSS pixels.
export function boxOf(page, selector) {
  return page.locator(selector).evaluate((element) => {
    const r = element.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
}
