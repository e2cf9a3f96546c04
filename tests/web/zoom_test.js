// The picture at the page's zoom and at pinch-zoom, in Debian's headless
// chromium or firefox-esr driven by puppeteer-core: figures of known lines
// drawn at 100 %, then the zoom changed while the page is open, and in each
// screenshot every bitmap pixel of every line reaches the screen, each
// straight line with the same ink wherever it lies (a line shown once one,
// once two pixels wide, or not at all, fails), at 200 % each bitmap pixel a
// 2 x 2 block. Opened at 50 %, the bitmap is as at 100 %: every figure of
// the e2e scenario on it. In chromium also a phone's pinch-zoom.
//
// A zoom is emulated as the browsers make one: the device-pixel ratio the
// zoom, the viewport in CSS pixels the window's divided by it (chromium
// through the DevTools protocol's device metrics, firefox through WebDriver
// BiDi's viewport).
//
// usage: node zoom_test.js --browser chromium|firefox --site DIR --server serve_site.py
//                          --modules NODE_MODULES_DIR --replay RASTER_REPLAY --workdir DIR
"use strict";

const {scaled, options, check, runMain, inBrowser} = require("./browser_session");
const {kreis, rechteck, quadrat, dreieck, FIGURES, waitFor, replayed, pngPixels, draw} = require("./program_page");

// Apart from one another, so that each line's ink is its own; the first
// rectangle at odd places (gone at 50 % without smoothing), the second as
// at 80 % in chromium without, and between them the sides at most of the
// places modulo 10 (110 % without doubles one column in ten).
const BOXES = [[201, 51, 153, 83], [40, 200, 150, 80], [22, 305, 61, 73], [105, 296, 63, 37], [379, 40, 90, 90]];
const SCENE = [
  ["Kreis", [40, 30, 120, ""], kreis(40, 30, 120)],
  ...BOXES.slice(0, 4).map((box) => ["Rechteck", box, rechteck(...box)]),
  ["Quadrat", [379, 40, 90, ""], quadrat(379, 40, 90)],
  ["Dreieck", [300, 200, 201, 150], dreieck(300, 200, 201, 150)],
];
const ZOOMS = [25, 50, 67, 80, 90, 110, 125, 150, 200, 300, 500];
// The window the zoom divides, in device pixels: the picture at 500 % fits.
const WINDOW = {width: 3800, height: 2200};

// The zoom's factor as chromium has it (67 % is two thirds there).
const factor = (zoom) => (zoom === 67 ? 2 / 3 : zoom / 100);

async function setViewport(page, session, metrics) {
  if (session) {
    await session.send("Emulation.setDeviceMetricsOverride", {mobile: false, ...metrics});
  } else {
    await page.setViewport(metrics);
  }
}

async function setZoom(page, session, zoom) {
  const ratio = factor(zoom);
  await setViewport(page, session, {width: Math.round(WINDOW.width / ratio), height: Math.round(WINDOW.height / ratio),
                                    deviceScaleFactor: ratio});
  const now = await waitFor(() => page.evaluate(() => window.devicePixelRatio), (r) => Math.abs(r - ratio) < 1e-3);
  return check(Math.abs(now - ratio) < 1e-3, `${zoom} %: the device-pixel ratio is ${now}`);
}

// The screen as a picture, in device pixels: what the visual viewport shows.
async function screen(page, session) {
  if (session) {
    const shot = await session.send("Page.captureScreenshot", {format: "png", captureBeyondViewport: false});
    return pngPixels(Buffer.from(shot.data, "base64"));
  }
  return pngPixels(Buffer.from(await page.screenshot({type: "png"})));
}

// Where the canvas is on the screen, in device pixels, and its backing store.
async function canvasPlace(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('canvas[role="img"]');
    const box = canvas.getBoundingClientRect();
    const view = window.visualViewport;
    const scale = window.devicePixelRatio * view.scale;
    return {left: (box.left - view.offsetLeft) * scale, top: (box.top - view.offsetTop) * scale,
            width: box.width * scale, height: box.height * scale, storeWidth: canvas.width,
            storeHeight: canvas.height};
  });
}

const darkness = (pixel) => 255 - Math.min(pixel >> 16, (pixel >> 8) & 0xff, pixel & 0xff);

// What of the bitmap (raster-replay's picture, 600 x 400) fails to reach
// the screen, at ratio shown pixels per bitmap pixel; "" when all does.
// Every black bitmap pixel must darken the screen's pixels it covers (at a
// ratio below 1 by its share of them), and every straight line of the boxes
// must put the same ink into each row or column across it, ratio pixels'
// worth.
function lost(shot, place, bitmap, ratio, boxes) {
  const left = Math.round(place.left);
  const top = Math.round(place.top);
  const at = (x, y) => {
    const sx = left + x;
    const sy = top + y;
    return sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height ? shot.pixels[sy * shot.width + sx] : null;
  };
  // Only what the screen shows counts: pinch-zoom in shows a part.
  const onScreen = (x0, y0, x1, y1) => at(x0, y0) !== null && at(x1, y1) !== null;
  const problems = [];
  const need = 255 * 0.2 * Math.min(ratio, 1);
  let faint = 0;
  let seen = 0;
  let first = "";
  for (let y = 0; y < bitmap.height; ++y) {
    for (let x = 0; x < bitmap.width; ++x) {
      if (bitmap.bits[y * bitmap.width + x] !== "1") continue;
      const [x0, y0, x1, y1] = [Math.floor(x * ratio), Math.floor(y * ratio), Math.ceil((x + 1) * ratio),
                                Math.ceil((y + 1) * ratio)];
      if (!onScreen(x0, y0, x1 - 1, y1 - 1)) continue;
      ++seen;
      let darkest = 0;
      for (let sy = y0; sy < y1; ++sy) {
        for (let sx = x0; sx < x1; ++sx)
          darkest = Math.max(darkest, darkness(at(sx, sy)));
      }
      if (darkest < need) {
        if (faint++ === 0) first = `(${x}, ${y}) darkens the screen by ${darkest}`;
      }
    }
  }
  if (seen === 0) problems.push("no line on the screen");
  if (faint > 0) problems.push(`${faint} bitmap pixels of lines do not reach the screen, the first ${first}`);
  // Ink across a line, in pixels' worth: the line's bitmap pixel at `along`,
  // the screen's pixels from a pixel before it to one after.
  const ink = (across, along, horizontal) => {
    const s = Math.floor((along + 0.5) * ratio);
    const [from, to] = [Math.floor(across * ratio) - 2, Math.ceil((across + 1) * ratio) + 2];
    if (!(horizontal ? onScreen(s, from, s, to - 1) : onScreen(from, s, to - 1, s))) return ratio;
    let sum = 0;
    for (let t = from; t < to; ++t) sum += darkness(horizontal ? at(s, t) : at(t, s)) / 255;
    return sum;
  };
  let uneven = 0;
  let example = "";
  for (const [x, y, w, h] of boxes) {
    const lines = [[y, x, x + w, true], [y + h, x, x + w, true], [x, y, y + h, false], [x + w, y, y + h, false]];
    for (const [across, from, to, horizontal] of lines) {
      // Off the corners, where the other line's ink comes in.
      const margin = Math.ceil(3 / Math.min(ratio, 1));
      for (let along = from + margin; along <= to - margin; ++along) {
        const got = ink(across, along, horizontal);
        if (!(Math.abs(got - ratio) <= 0.2)) {
          if (uneven++ === 0) example = `the ${horizontal ? "row" : "column"} ${across} at ${along}: ${got.toFixed(2)}`;
        }
      }
    }
  }
  if (uneven > 0) {
    problems.push(`${uneven} places of the boxes' lines with another ink than ${ratio.toFixed(2)}, the first ${example}`);
  }
  return problems.join("; ");
}

// Each bitmap pixel an exact block of ratio x ratio screen pixels.
function notBlocks(shot, place, bitmap, ratio) {
  let wrong = 0;
  for (let y = 0; y < bitmap.height * ratio; ++y) {
    for (let x = 0; x < bitmap.width * ratio; ++x) {
      const want = bitmap.bits[Math.floor(y / ratio) * bitmap.width + Math.floor(x / ratio)] === "1" ? 0 : 0xffffff;
      const pixel = shot.pixels[(Math.round(place.top) + y) * shot.width + Math.round(place.left) + x];
      if (pixel !== want) ++wrong;
    }
  }
  return wrong === 0 ? "" : `${wrong} screen pixels are not their bitmap pixel's`;
}

// The screen once the backing store has the screen's pixels for the canvas
// and, at the latest when the bound ends, the lines reach it.
async function shown(page, session, bitmap, boxes) {
  const look = async () => {
    const place = await canvasPlace(page);
    const ratio = place.width / bitmap.width;
    const shot = await screen(page, session);
    const fitted = place.storeWidth === Math.round(place.width) && place.storeHeight === Math.round(place.height);
    return {place, ratio, shot, fitted, lost: lost(shot, place, bitmap, ratio, boxes)};
  };
  return waitFor(look, (seen) => seen.fitted && seen.lost === "");
}

async function zoomWhileOpen(page, session, url, bitmap) {
  for (const zoom of ZOOMS) {
    if (!(await setZoom(page, session, zoom))) continue;
    const seen = await shown(page, session, bitmap, BOXES);
    check(seen.fitted, `${zoom} %: the backing store ${seen.place.storeWidth} x ${seen.place.storeHeight} is the ` +
                       `canvas's ${seen.place.width} x ${seen.place.height} screen pixels`);
    check(seen.lost === "", `${zoom} %: every line reaches the screen${seen.lost ? ": " + seen.lost : ""}`);
    if (zoom === 200) {
      const blocks = notBlocks(seen.shot, seen.place, bitmap, 2);
      check(blocks === "", `200 %: each bitmap pixel a 2 x 2 block${blocks ? ": " + blocks : ""}`);
    }
  }
}

// Opened at 50 %, the bitmap is 600 x 400: back at 100 % the backing store
// is the bitmap, raster-replay's picture of the e2e scenario's figures.
async function openedZoomedOut(page, session, url, replay) {
  await setZoom(page, session, 50);
  await page.reload({waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  for (const [kind, fields] of FIGURES) await draw(page, kind, fields);
  const want = replayed(replay, 600, 400, FIGURES.flatMap(([, , calls]) => calls));
  const atHalf = await shown(page, session, want, [[200, 50, 150, 80], [380, 40, 90, 90]]);
  check(atHalf.lost === "", `opened at 50 %, the e2e figures reach the screen${atHalf.lost ? ": " + atHalf.lost : ""}`);
  await setZoom(page, session, 100);
  const bits = async () => page.evaluate(() => {
    const canvas = document.querySelector('canvas[role="img"]');
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let bits = "";
    for (let i = 0; i < data.length; i += 4) bits += data[i] === 0 ? "1" : data[i] === 255 ? "0" : "?";
    return {width: canvas.width, height: canvas.height, bits};
  });
  const got = await waitFor(bits, (b) => b.bits === want.bits);
  check(got.width === 600 && got.height === 400 && got.bits === want.bits,
        `opened at 50 %, the bitmap is ${got.width} x ${got.height} with every figure of the e2e scenario`);
}

// A phone (chromium's mobile emulation, 390 x 844 at ratio 3), the page
// pinch-zoomed out (no further than the page's width allows, about 0.5) and
// in, through the protocol's page scale (its synthesized pinch gesture
// leaves the scale as it is).
const PINCHES = [0.6, 0.75, 1.5];
async function pinchZoom(page, session, url, replay) {
  await session.send("Emulation.setDeviceMetricsOverride", {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
  await session.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 5});
  await page.reload({waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  for (const [kind, fields] of SCENE) await draw(page, kind, fields);
  // At ratio 3 the bitmap is 1800 x 1200, the figures in its pixels.
  const bitmap = replayed(replay, 1800, 1200, SCENE.flatMap(([, , calls]) => calls));
  for (const scale of PINCHES) {
    await session.send("Emulation.setPageScaleFactor", {pageScaleFactor: scale});
    const now = await waitFor(() => page.evaluate(() => window.visualViewport.scale), (s) => Math.abs(s - scale) < 1e-3);
    check(Math.abs(now - scale) < 1e-3, `pinch-zoom to ${scale} on a phone: the page's scale is ${now}`);
    const seen = await shown(page, session, bitmap, BOXES);
    check(seen.fitted, `pinch-zoom to ${scale} on a phone: the backing store ${seen.place.storeWidth} x ` +
                       `${seen.place.storeHeight} is the canvas's screen pixels`);
    check(seen.lost === "", `pinch-zoom to ${scale} on a phone: every line on the screen reaches it` +
                            `${seen.lost ? ": " + seen.lost : ""}`);
  }
}

async function main() {
  const args = options(["browser", "site", "server", "modules", "replay", "workdir"]);
  await inBrowser(args, async (page, url) => {
    const session = args.browser === "chromium" ? await page.createCDPSession() : null;
    await setViewport(page, session, {...WINDOW, deviceScaleFactor: 1});
    await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
    for (const [kind, fields] of SCENE) await draw(page, kind, fields);
    const bitmap = replayed(args.replay, 600, 400, SCENE.flatMap(([, , calls]) => calls));
    const atStart = await shown(page, session, bitmap, BOXES);
    check(atStart.lost === "" && Math.abs(atStart.ratio - 1) < 1e-6, `100 %: every line on the screen${atStart.lost ? ": " + atStart.lost : ""}`);
    await zoomWhileOpen(page, session, url, bitmap);
    await openedZoomedOut(page, session, url, args.replay);
    if (session) await pinchZoom(page, session, url, args.replay);
  });
}

runMain(main);
