// A picture worker of the page: PNG bytes in, rows of straight-alpha RGBA out, decoded by the
// browser's own decoder off the page's main thread. WebCodecs' ImageDecoder gives the file's own
// samples; where it is missing, a 2D canvas does (its colours at low opacity rounded through
// premultiplied alpha). A file it cannot decode is answered as failed, and the game's own decoder
// then says why.
"use strict";

const kOptions = {premultiplyAlpha: "none", colorSpaceConversion: "none"};

async function withImageDecoder(bytes) {
  const decoder = new ImageDecoder({data: bytes, type: "image/png", ...kOptions});
  try {
    const {image} = await decoder.decode();
    try {
      const width = image.displayWidth, height = image.displayHeight;
      const pixels = new Uint8Array(width * height * 4);
      // The frame's own layout, swapped here: a conversion by copyTo() goes through
      // premultiplied alpha and rounds the colours of pixels partly see-through.
      const layout = image.format === "BGRA" || image.format === "BGRX" ? "BGRA" : image.format === "RGBA" || image.format === "RGBX" ? "RGBA" : null;
      if (!layout || image.codedWidth !== width || image.codedHeight !== height) throw new Error("frame layout " + image.format);
      await image.copyTo(pixels);
      if (layout === "BGRA") {
        for (let i = 0; i < pixels.length; i += 4) {
          const blue = pixels[i];
          pixels[i] = pixels[i + 2];
          pixels[i + 2] = blue;
        }
      }
      if (image.format.endsWith("X")) for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
      return {width, height, pixels};
    } finally {
      image.close();
    }
  } finally {
    decoder.close();
  }
}

async function withCanvas(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}), kOptions);
  const {width, height} = bitmap;
  const context = new OffscreenCanvas(width, height).getContext("2d", {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const pixels = new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
  return {width, height, pixels};
}

// ImageDecoder may lack a conversion to RGBA for some file's samples: the canvas then decodes it.
const decode = (bytes) => (self.ImageDecoder ? withImageDecoder(bytes).catch(() => withCanvas(bytes)) : withCanvas(bytes));

// A message is a list of pictures, answered one by one in order as each is decoded.
let line = Promise.resolve();
self.onmessage = ({data}) => {
  for (const {ticket, bytes} of data) {
    line = line.then(async () => {
      const started = performance.now();
      try {
        const {width, height, pixels} = await decode(bytes);
        self.postMessage({ticket, width, height, pixels, ms: performance.now() - started}, [pixels.buffer]);
      } catch (error) {
        self.postMessage({ticket, failed: String(error)});
      }
    });
  }
};
