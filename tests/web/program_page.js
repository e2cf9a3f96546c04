// The program's page as a user drives it, for the browser tests: the
// figures of the scenarios as raster-replay draws them, the controls found by
// their accessible role and name, real key and pointer input, screenshots
// read back.
"use strict";

const zlib = require("zlib");

const {FIELDS, ONE_OF_EACH, calls} = require("./facts");
const {replayPictures} = require("./raster_replay");
const {sleep, waitFor} = require("./time_scale");

// The canvas calls of each kind, from the program's figure model.
const kreis = (x, y, b) => calls("Kreis", x, y, b);
const rechteck = (x, y, b, h) => calls("Rechteck", x, y, b, h);
const quadrat = (x, y, b) => calls("Quadrat", x, y, b);
const dreieck = (x, y, b, h) => calls("Dreieck", x, y, b, h);
// One of each kind, as every desktop's scenario draws them too.
const FIGURES = ONE_OF_EACH;

// What raster-replay draws for the calls on a surface of width x height.
function replayed(replay, width, height, drawn) {
  const lines = [`S ${width} ${height}`, ...drawn.map((call) => call.join(" ")), "P"];
  const pictures = replayPictures(replay, lines.join("\n") + "\n");
  if (pictures.length !== 1) throw new Error(`raster-replay printed ${pictures.length} pictures`);
  return pictures[0];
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
