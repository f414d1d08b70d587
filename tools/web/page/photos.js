// The page's photo worker: a frame's RGBA pixels in, its PNG out, made by the browser's own
// encoder off the page's main thread. A frame is opaque, as the native encoder writes it (RGB):
// its alpha is made full, so that the browser neither premultiplies nor keeps a transparency the
// frame never had.
"use strict";

self.onmessage = async ({data: {ticket, width, height, pixels}}) => {
  try {
    for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
    const canvas = new OffscreenCanvas(width, height);
    const image = new ImageData(new Uint8ClampedArray(pixels.buffer), width, height);
    canvas.getContext("2d").putImageData(image, 0, 0);
    const blob = await canvas.convertToBlob({type: "image/png"});
    const png = new Uint8Array(await blob.arrayBuffer());
    self.postMessage({ticket, png}, [png.buffer]);
  } catch (error) {
    self.postMessage({ticket, failed: String(error)});
  }
};
