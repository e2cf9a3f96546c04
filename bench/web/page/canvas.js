// The benchmark's page: a pass of our canvas (canvas-page.js, the shapes
// drawn on the bitmap in WebAssembly, the bitmap made RGBA and put on a
// canvas with putImageData) against a pass of the browser's own 2D canvas
// drawing the same shapes with 1 px outlines. The 2D canvas may defer its
// drawing; each pass on either side ends with getImageData of one pixel,
// which makes the browser finish what it was given. browser_bench.js calls
// benchRow() once a row, then reads its result.
"use strict";

const kWidth = 600;
const kHeight = 400;

var Module = {
  locateFile: (path) => new URL(path, document.baseURI).href,
  onRuntimeInitialized: () => {
    globalThis.benchReady = true;
  },
};

function context(id) {
  return document.getElementById(id).getContext("2d");
}

function white(ctx) {
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, kWidth, kHeight);
}

function shapesOf(index) {
  const count = Module._bench_numbers(index);
  const start = Module._bench_shapes(index) / 8;
  return {
    name: Module.UTF8ToString(Module._bench_name(index)),
    ellipses: Module._bench_ellipses(index) === 1,
    numbers: Float64Array.from(Module.HEAPF64.subarray(start, start + count)),
  };
}

function oursPass(ctx, index) {
  Module._bench_draw(index);
  put(ctx);
}

function put(ctx) {
  const rgba = Module._bench_rgba();
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, kWidth * kHeight * 4);
  ctx.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  ctx.getImageData(0, 0, 1, 1);
}

// Pixel centres lie at half pixels: a line between them and an ellipse of
// the box's pixel centres, as our canvas draws them. Lines either each its
// own path, stroked at once as the program's LineTo is, or all in one path.
function browserPass(ctx, shapes, onePath) {
  const s = shapes.numbers;
  if (shapes.ellipses) {
    for (let i = 0; i < s.length; i += 4) {
      ctx.beginPath();
      ctx.ellipse((s[i] + s[i + 2]) / 2, (s[i + 1] + s[i + 3]) / 2, (s[i + 2] - s[i] - 1) / 2,
                  (s[i + 3] - s[i + 1] - 1) / 2, 0, 0, 2 * Math.PI);
      ctx.fill();
      ctx.stroke();
    }
  } else if (onePath) {
    ctx.beginPath();
    for (let i = 0; i < s.length; i += 4) {
      ctx.moveTo(s[i] + 0.5, s[i + 1] + 0.5);
      ctx.lineTo(s[i + 2] + 0.5, s[i + 3] + 0.5);
    }
    ctx.stroke();
  } else {
    for (let i = 0; i < s.length; i += 4) {
      ctx.beginPath();
      ctx.moveTo(s[i] + 0.5, s[i + 1] + 0.5);
      ctx.lineTo(s[i + 2] + 0.5, s[i + 3] + 0.5);
      ctx.stroke();
    }
  }
  ctx.getImageData(0, 0, 1, 1);
}

// Milliseconds a pass: passes until minMs have gone (at least one).
function sample(pass, minMs) {
  let passes = 0;
  const start = performance.now();
  let took = 0;
  do {
    pass();
    ++passes;
    took = performance.now() - start;
  } while (took < minMs);
  return took / passes;
}

// Pixels darker than mid grey: the browser's outlines are antialiased.
function dark(ctx) {
  const data = ctx.getImageData(0, 0, kWidth, kHeight).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) n += data[i] < 128 ? 1 : 0;
  return n;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

globalThis.benchRowCount = () => Module._bench_rows();

// Our pass without drawing: the bitmap made RGBA and put on the canvas.
globalThis.benchPut = (samples, minMs) => {
  const ours = context("ours");
  const times = [];
  for (let s = 0; s < samples; ++s) times.push(sample(() => put(ours), minMs));
  return median(times);
};

// One row: a pass of each side on a white surface for the pixels, then
// warm-up, then `samples` samples of each side in turns.
globalThis.benchRow = (index, samples, minMs, warmMs, onePath) => {
  const shapes = shapesOf(index);
  const ours = context("ours");
  const browser = context("browser");
  Module._bench_reset();
  white(ours);
  white(browser);
  ours.strokeStyle = browser.strokeStyle = "#000";
  ours.lineWidth = browser.lineWidth = 1;
  browser.fillStyle = "#fff";
  oursPass(ours, index);
  browserPass(browser, shapes, onePath);
  // What reached our canvas is the bitmap, byte for byte.
  const put = ours.getImageData(0, 0, kWidth, kHeight).data;
  const rgba = new Uint8Array(Module.HEAPU8.buffer, Module._bench_rgba(), kWidth * kHeight * 4);
  let same = put.length === rgba.length;
  for (let i = 0; same && i < rgba.length; ++i) same = put[i] === rgba[i];
  const result = {name: shapes.name, black: Module._bench_black(), oursDark: dark(ours), browserDark: dark(browser),
                  putSame: same, ours: [], browser: []};
  const warmEnd = performance.now() + warmMs;
  while (performance.now() < warmEnd) {
    oursPass(ours, index);
    browserPass(browser, shapes, onePath);
  }
  for (let s = 0; s < samples; ++s) {
    result.ours.push(sample(() => oursPass(ours, index), minMs));
    result.browser.push(sample(() => browserPass(browser, shapes, onePath), minMs));
  }
  result.oursMedian = median(result.ours);
  result.browserMedian = median(result.browser);
  return result;
};
