// The program's page as a user drives it, for the browser tests: the
// figures of the scenarios as raster-replay draws them, the controls found by
// their accessible role and name, real key and pointer input, screenshots
// read back.
"use strict";

const childProcess = require("child_process");
const zlib = require("zlib");

const {scaled} = require("./browser_session");

const FIELDS = ["x:", "y", "Breite", "Höhe"];

// The canvas calls of each figure, as the desktop scenarios give them to raster-replay.
const truncHalf = (v) => Math.trunc(v / 2);
const kreis = (x, y, b) => [["E", x, y, x + b, y + b]];
const rechteck = (x, y, b, h) => [["M", x, y], ["L", x + b, y], ["L", x + b, y + h], ["L", x, y + h], ["L", x, y]];
const quadrat = (x, y, b) => rechteck(x, y, b, b);
const dreieck = (x, y, b, h) => [["M", x + b, y + h], ["L", x, y + h], ["L", truncHalf(2 * x + b), y],
                                 ["L", x + b, y + h]];
const FIGURES = [
  ["Kreis", [40, 30, 120, ""], kreis(40, 30, 120)],
  ["Rechteck", [200, 50, 150, 80], rechteck(200, 50, 150, 80)],
  ["Quadrat", [380, 40, 90, ""], quadrat(380, 40, 90)],
  ["Dreieck", [100, 200, 201, 150], dreieck(100, 200, 201, 150)],
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until what() gives a value that good() accepts, at most ms (scaled); gives the last value.
async function waitFor(what, good, ms = 5000) {
  const deadline = Date.now() + scaled(ms);
  for (;;) {
    const value = await what();
    if (good(value) || Date.now() > deadline) return value;
    await sleep(50);
  }
}

// What raster-replay draws for the calls on a surface of width x height: a
// string of "1" (black) and "0" (white), row by row.
function replayed(replay, width, height, calls) {
  const lines = [`S ${width} ${height}`, ...calls.map((call) => call.join(" ")), "P"];
  const [program, ...rest] = replay.split(" ");
  // A picture of 1800 x 1200 is 4 MB of text.
  const out = childProcess.execFileSync(program, rest, {input: lines.join("\n") + "\n", encoding: "utf8",
                                                        maxBuffer: 64 * 1024 * 1024});
  const picture = /#BEGIN\n([\s\S]*?)#END/.exec(out.replace(/\r\n/g, "\n"));
  if (!picture) throw new Error("raster-replay printed no picture");
  const tokens = picture[1].split(/\s+/).filter(Boolean);
  return {width: Number(tokens[1]), height: Number(tokens[2]), bits: tokens.slice(3).join("")};
}

// A PNG's pixels, each as 0xRRGGBB: 8-bit RGB or RGBA, not interlaced,
// which is what the browsers' screenshots are.
function pngPixels(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error("the screenshot is no PNG");
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error("unexpected PNG format");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const value = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
                    : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + i] = (value + predicted) & 0xff;
    }
  }
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < width * height; ++i)
    pixels[i] = (rows[i * channels] << 16) | (rows[i * channels + 1] << 8) | rows[i * channels + 2];
  return {width, height, pixels};
}

// A control by its accessible role and name, as a screen reader finds it.
async function control(page, role, name) {
  const found = await page.$$(`aria/${name}[role="${role}"]`);
  if (found.length !== 1) throw new Error(`${found.length} controls of role ${role} named "${name}"`);
  return found[0];
}

async function typeInto(page, name, text) {
  const field = await control(page, "textbox", name);
  await field.click();
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  if (text !== "") await page.keyboard.type(String(text), {delay: 5});
  const value = await field.evaluate((e) => e.value);
  if (value !== String(text)) throw new Error(`"${name}" reads "${value}" after typing "${text}"`);
}

// Fills the fields, picks the kind and presses "zeichnen": a click, or with
// the focus on it the key.
async function draw(page, kind, fields, key = null) {
  for (let i = 0; i < FIELDS.length; ++i) await typeInto(page, FIELDS[i], fields[i]);
  await (await control(page, "radio", kind)).click();
  const button = await control(page, "button", "zeichnen");
  if (key) {
    await button.focus();
    await page.keyboard.press(key);
  } else {
    await button.click();
  }
}

module.exports = {FIELDS, kreis, rechteck, quadrat, dreieck, FIGURES, sleep, waitFor, replayed, pngPixels, control, typeInto,
                  draw};
