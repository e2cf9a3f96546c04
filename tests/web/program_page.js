// The program's page as a user drives it, for the browser tests: the
// figures of the scenarios as raster-replay draws them, the controls found by
// their accessible role and name, real key and pointer input, screenshots
// read back, the surface against raster-replay's picture and the message
// that is open.
"use strict";

const zlib = require("zlib");

const {check} = require("./browser_session");
const {FIELDS, ONE_OF_EACH, SURFACE, TITLE, calls} = require("./facts");
const {replayPictures} = require("./raster_replay");
const {sleep, waitFor} = require("./time_scale");

const [WIDTH, HEIGHT] = SURFACE.slice(2);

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

// What raster-replay draws for the calls (drawn) on the surface at the scale.
function expected(args, drawn) {
  const scale = Number(args.scale);
  return replayed(args.replay, WIDTH * scale, HEIGHT * scale, drawn);
}

// The canvas's backing store as the same string; any pixel neither opaque
// black nor opaque white is a "?".
async function surface(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('canvas[role="img"]');
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const bits = new Array(data.length / 4);
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      bits[i / 4] = data[i + 3] !== 255 ? "?" : rgb === 0 ? "1" : rgb === 0xffffff ? "0" : "?";
    }
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height, bits: bits.join("")};
  });
}

function difference(want, got) {
  if (want.width !== got.width || want.height !== got.height) {
    return `the canvas is ${got.width} x ${got.height}, the picture ${want.width} x ${want.height}`;
  }
  let count = 0;
  let first = -1;
  for (let i = 0; i < want.bits.length; ++i) {
    if (want.bits[i] !== got.bits[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return count === 0 ? "" : `${count} pixels differ, the first at (${first % want.width}, ${Math.floor(first / want.width)})`;
}

async function expectSurface(page, args, calls, what) {
  const want = expected(args, calls);
  const got = await waitFor(() => surface(page), (s) => difference(want, s) === "");
  const wrong = difference(want, got);
  check(wrong === "", `${what}: the canvas is raster-replay's picture${wrong ? ": " + wrong : ""}`);
}

// Where every control and the surface are in CSS pixels, and the surface's backing store's size.
async function places(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return `${e.tagName} ${e.id || e.textContent.trim()} ${r.left},${r.top} ${r.width}x${r.height}`;
    };
    const canvas = document.querySelector('canvas[role="img"]');
    return [...document.querySelectorAll("main button, main input, main label, main fieldset, main canvas")]
        .map(box).concat(`backing store ${canvas.width}x${canvas.height}`);
  });
}

async function openMessage(page) {
  return page.evaluate(() => {
    const dialog = document.querySelector("dialog[open]");
    if (!dialog) return null;
    const named = (attribute) => (dialog.getAttribute(attribute) || "").split(" ").filter(Boolean)
                                     .map((id) => document.getElementById(id).textContent).join(" ");
    const box = dialog.getBoundingClientRect();
    // What the screen shows of the page, in the same coordinates as the boxes.
    const view = visualViewport;
    const bar = document.getElementById(dialog.getAttribute("aria-labelledby"));
    const {left, top, width, height} = bar ? bar.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
    const barBox = {left, top, width, height};
    const atBar = document.elementFromPoint(barBox.left + barBox.width / 2, barBox.top + barBox.height / 2);
    const frame = (button) => {
      const style = getComputedStyle(button);
      return `${style.borderTopWidth} ${style.borderTopStyle} ${style.borderTopColor}`;
    };
    const ok = dialog.querySelector("button");
    const plain = [...document.querySelectorAll("main button")].find((b) => b.textContent === "zeichnen");
    return {
      label: named("aria-labelledby"),
      description: named("aria-describedby"),
      modal: dialog.matches(":modal"),
      text: [...dialog.querySelectorAll("p")].map((p) => p.textContent).join("\n"),
      buttons: [...dialog.querySelectorAll("button")].map((b) => b.textContent),
      focused: document.activeElement === ok,
      okFrame: ok ? frame(ok) : "",
      plainFrame: frame(plain),
      icons: dialog.querySelectorAll("[data-icon]").length,
      bar: {text: bar ? bar.textContent : null, box: barBox, onTop: bar !== null && bar.contains(atBar)},
      centre: [box.left + box.width / 2 - (view.offsetLeft + view.width / 2),
               box.top + box.height / 2 - (view.offsetTop + view.height / 2)],
      whole: box.left >= view.offsetLeft - 0.5 && box.top >= view.offsetTop - 0.5 &&
             box.right <= view.offsetLeft + view.width + 0.5 && box.bottom <= view.offsetTop + view.height + 0.5,
      dialogs: document.querySelectorAll("dialog").length,
    };
  });
}

// The message's place: whole and centred on what the screen shows of the
// page, its caption bar "Zeichnen" on top there.
function checkPlace(shown, where) {
  check(shown.whole && Math.abs(shown.centre[0]) <= 1 && Math.abs(shown.centre[1]) <= 1,
        `${where}, the message is whole on the screen and centred on it (off by ` +
        `${shown.centre.map((v) => v.toFixed(1))})`);
  check(shown.bar.text === TITLE && shown.bar.onTop && shown.bar.box.height >= 16,
        `${where}, its caption bar "${shown.bar.text}" is shown, ${shown.bar.box.height} px high`);
}

module.exports = {FIELDS, kreis, rechteck, quadrat, dreieck, FIGURES, sleep, waitFor, replayed, pngPixels, control, typeInto,
                  draw, expected, surface, difference, expectSurface, places, openMessage, checkPlace};
