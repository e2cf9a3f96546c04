// The program on phones and tablets, driven by taps: chromium's mobile
// emulation with touch events through the DevTools protocol, or firefox-esr
// with a touch screen through WebDriver BiDi, at each screen of SCREENS. On
// each: the fields ask for a keyboard on which a signed number can be typed,
// uncorrected; every control takes pinch-zoom but no double-tap zoom, and
// a tap's click comes at once; the window keeps its layout and the page
// scrolls (under a finger in chromium); figures drawn by taps and keys equal raster-replay's
// picture at the screen's ratio, then clear and undo; the three messages,
// opened by taps, lie whole on the screen and leave the page scrolled as it
// was when OK is tapped.
//
// usage: node phone_test.js --browser chromium|firefox --site DIR --server serve_site.py
//                           --modules NODE_MODULES_DIR --replay RASTER_REPLAY --workdir DIR
"use strict";

const {scaled, options, check, runMain, inBrowser} = require("./browser_session");
const facts = require("./facts");
const {EINGABEFEHLER, FIELDS, UNVOLLSTAENDIG, WIDERRUFEN} = facts;
const {kreis, FIGURES, waitFor, control, expectSurface, openMessage, checkPlace} = require("./program_page");
const program = require("../support/program_facts.json");

const SCREENS = [
  {name: "phone.390x844.r3", width: 390, height: 844, ratio: 3},
  {name: "phone.844x390.r3", width: 844, height: 390, ratio: 3},
  {name: "tablet.768x1024.r2", width: 768, height: 1024, ratio: 2},
];

// One figure of each kind, and one left of the surface, typed with a minus.
const DRAWN = [...FIGURES, ["Kreis", [-20, 30, 60, ""], kreis(-20, 30, 60)]];

// What a phone's keyboard is told by each field: the attribute, the values
// that do it, and what goes wrong otherwise.
const KEYBOARD = [
  ["type", ["text"], "a number field drops what is no number, which the program reports"],
  ["inputmode", [null, "text"], "the digit pads of iPhones and of Samsung's keyboard have no minus key"],
  ["autocapitalize", ["off", "none"], "the keyboard starts in capitals"],
  ["autocorrect", ["off"], "Safari corrects what is typed"],
  ["spellcheck", ["false"], "typed numbers are marked as misspelt"],
  ["autocomplete", ["off"], "the keyboard offers earlier entries"],
  ["enterkeyhint", ["done"], "Enter in a field presses no button: its key must not promise a next field or a send"],
];

// A bound for the time from a tap's touchend to its click: the double-tap
// zoom's wait is 300 ms on any machine, the rest takes a few.
const AT_ONCE_MS = 250;

// Every tap's target, and the times of its touchend and of its click.
async function recordTaps(page) {
  await page.evaluate(() => {
    const taps = [];
    globalThis.zeichnenTestTaps = taps;
    document.addEventListener("touchend", (e) => taps.push({target: e.target, end: performance.now(), click: null}),
                              true);
    document.addEventListener("click", () => {
      const last = taps[taps.length - 1];
      if (last && last.click === null) last.click = performance.now();
    }, true);
  });
}

// The page's scroll and what the screen shows of it.
async function scrolled(page) {
  return page.evaluate(() => [scrollX, scrollY, visualViewport.pageLeft, visualViewport.pageTop]
                                 .map((v) => Math.round(v)).join(", "));
}

// A tap on the element's middle, which must be on the screen; gives the time
// from its touchend to its click, once the click has come.
async function tap(page, element, what) {
  const point = await element.evaluate((e) => {
    const box = e.getBoundingClientRect();
    const view = visualViewport;
    const x = (box.left + box.width / 2 - view.offsetLeft) * view.scale;
    const y = (box.top + box.height / 2 - view.offsetTop) * view.scale;
    return {x, y, seen: x >= 0 && y >= 0 && x < view.width * view.scale && y < view.height * view.scale,
            count: globalThis.zeichnenTestTaps.length};
  });
  if (!point.seen) throw new Error(`${what} is off the screen, at (${point.x}, ${point.y})`);
  await page.touchscreen.tap(point.x, point.y);
  const done = await waitFor(() => element.evaluate((e, count) => {
    const taps = globalThis.zeichnenTestTaps;
    if (taps.length <= count || taps[taps.length - 1].click === null) return null;
    const last = taps[taps.length - 1];
    return {hit: e.contains(last.target), delay: last.click - last.end};
  }, point.count), (t) => t !== null);
  if (done === null) throw new Error(`a tap on ${what} brought no click`);
  if (!done.hit) throw new Error(`a tap on ${what} landed elsewhere`);
  return done.delay;
}

// Taps the field and types the text as keys: the old text taken away, the
// new one read back as typed.
async function typeByTap(page, delays, name, text) {
  const field = await control(page, "textbox", name);
  delays.push(await tap(page, field, `the field "${name}"`));
  const focused = await field.evaluate((e) => document.activeElement === e);
  if (!focused) throw new Error(`a tap on "${name}" left it without the focus`);
  await page.keyboard.press("End");
  for (let n = (await field.evaluate((e) => e.value)).length; n > 0; --n) await page.keyboard.press("Backspace");
  if (text !== "") await page.keyboard.type(String(text), {delay: 5});
  const value = await field.evaluate((e) => e.value);
  if (value !== String(text)) throw new Error(`"${name}" reads "${value}" after typing "${text}"`);
}

async function drawByTaps(page, delays, kind, fields) {
  for (let i = 0; i < FIELDS.length; ++i) await typeByTap(page, delays, FIELDS[i], fields[i]);
  delays.push(await tap(page, await control(page, "radio", kind), `the kind "${kind}"`));
  delays.push(await tap(page, await control(page, "button", "zeichnen"), '"zeichnen"'));
}

async function tapButton(page, delays, caption) {
  delays.push(await tap(page, await control(page, "button", caption), `"${caption}"`));
}

// The message that the last tap opened: its text, whole on the screen;
// OK tapped closes it and leaves the page scrolled as it was.
async function expectMessage(page, delays, text, where, before) {
  const shown = await waitFor(() => openMessage(page), (m) => m !== null && m.focused);
  if (!check(shown !== null && shown.text === text, `${where}: the message "${shown ? shown.text : ""}" is "${text}"`))
    return;
  checkPlace(shown, `${where}, "${text.trim()}"`);
  delays.push(await tap(page, await page.$("dialog[open] button"), "OK"));
  const left = await waitFor(() => page.evaluate(() => document.querySelectorAll("dialog").length), (n) => n === 0);
  const after = await scrolled(page);
  check(left === 0 && after === before, `${where}: OK tapped closes "${text.trim()}" (${left} left), the page ` +
                                        `scrolled to ${after}, as before (${before})`);
}

// The keyboard that each field asks for.
async function checkKeyboard(page, where) {
  for (const name of FIELDS) {
    const field = await control(page, "textbox", name);
    const wrong = [];
    for (const [attribute, good, otherwise] of KEYBOARD) {
      const value = await field.evaluate((e, a) => e.getAttribute(a), attribute);
      if (!good.includes(value)) wrong.push(`${attribute}=${value}: ${otherwise}`);
    }
    check(wrong.length === 0, `${where}: "${name}" asks for a keyboard for signed numbers, uncorrected` +
                              `${wrong.length ? ": " + wrong.join("; ") : ""}`);
  }
}

// What a finger may do on each control, from the touch-action of it and of
// every element around it: pinch-zoom and panning, never a double-tap zoom
// (which makes every tap wait for a second). And the page's viewport leaves
// the zoom to the user.
async function checkGestures(page, where) {
  const result = await page.evaluate(() => {
    const ALL = ["pan-x", "pan-y", "pinch-zoom", "double-tap-zoom"];
    const allowed = (value) => (value === "auto" ? ALL : value === "manipulation" ? ALL.slice(0, 3)
                                                 : value.split(" ").filter((t) => ALL.includes(t)));
    const wrong = [];
    for (const e of document.querySelectorAll("main button, main input, main label, main fieldset, main canvas")) {
      let gestures = ALL;
      for (let at = e; at; at = at.parentElement) {
        const here = allowed(getComputedStyle(at).touchAction);
        gestures = gestures.filter((g) => here.includes(g));
      }
      if (gestures.join() !== ALL.slice(0, 3).join()) wrong.push(`${e.tagName} ${e.textContent.trim()}: ${gestures}`);
    }
    const viewport = document.querySelector('meta[name="viewport"]');
    return {wrong, viewport: viewport ? viewport.content : ""};
  });
  check(result.wrong.length === 0, `${where}: every control takes pan and pinch-zoom, no double-tap zoom` +
                                   `${result.wrong.length ? ": " + result.wrong.slice(0, 3).join("; ") : ""}`);
  const settings = Object.fromEntries(result.viewport.split(",").map((s) => s.split("=").map((t) => t.trim())));
  const scalable = !["no", "0"].includes(settings["user-scalable"]) &&
                   (settings["maximum-scale"] === undefined || Number(settings["maximum-scale"]) >= 5);
  check(result.viewport.includes("width=device-width") && scalable,
        `${where}: the viewport "${result.viewport}" fits the screen and lets the user zoom`);
}

// The pinch-zoom itself, through the protocol's page scale (chromium's
// synthesized pinch leaves the scale as it is): the page's viewport may
// bound it.
async function checkPinch(page, session, where) {
  await session.send("Emulation.setPageScaleFactor", {pageScaleFactor: 2});
  const zoomed = await waitFor(() => page.evaluate(() => visualViewport.scale), (s) => Math.abs(s - 2) < 1e-3);
  await session.send("Emulation.setPageScaleFactor", {pageScaleFactor: 1});
  const back = await waitFor(() => page.evaluate(() => visualViewport.scale), (s) => Math.abs(s - 1) < 1e-3);
  check(Math.abs(zoomed - 2) < 1e-3 && Math.abs(back - 1) < 1e-3,
        `${where}: pinch-zoom to 2 and back: the page's scale ${zoomed}, then ${back}`);
}

// Where the layout puts each control, relative to the form's client area.
const LAYOUT = [
  ...program.fields.map((f) => ["textbox", f.label.trim(), f.bounds]),
  ...program.buttons.map((b) => ["button", b.caption, b.bounds]),
  ["group", program.kinds.caption, program.kinds.bounds],
];

// The window as the layout has it, however small the screen: it scrolls,
// nothing moves or shrinks.
async function checkArrangement(page, where) {
  const moved = [];
  for (const [role, name, bounds] of LAYOUT) {
    const box = await (await control(page, role, name)).evaluate((e) => {
      const client = document.getElementById("zeichnen").firstElementChild.getBoundingClientRect();
      const r = e.getBoundingClientRect();
      return [r.left - client.left, r.top - client.top, r.width, r.height].map((v) => Math.round(v));
    });
    if (box.join() !== bounds.join()) moved.push(`${name} at ${box}, not ${bounds}`);
  }
  const surface = await page.evaluate(() => {
    const client = document.getElementById("zeichnen").firstElementChild.getBoundingClientRect();
    const r = document.querySelector('canvas[role="img"]').getBoundingClientRect();
    return [r.left - client.left, r.top - client.top, r.width, r.height, client.width, client.height]
        .map((v) => Math.round(v));
  });
  const [width, height] = facts.SURFACE.slice(2);
  const client = `${surface[4]} x ${surface[5]}`;
  if (surface.slice(2, 4).join() !== [width, height].join()) moved.push(`the surface is ${surface.slice(2, 4)}`);
  check(moved.length === 0 && client === "759 x 433",
        `${where}: the window (${client}) and its controls as the layout has them${moved.length ? ": " + moved : ""}`);
}

// A finger's swipe of 40 CSS pixels each way the page is larger than the
// screen: the screen must then show another part. Headless firefox-esr pans
// nothing under a finger (it has no asynchronous panning there), so there
// the page is scrolled by the script.
async function swipe(page, browser, where) {
  const room = await page.evaluate(() => {
    const page = document.scrollingElement;
    return {x: page.scrollWidth - visualViewport.width, y: page.scrollHeight - visualViewport.height,
            width: visualViewport.width, height: visualViewport.height};
  });
  const by = [room.x > 0 ? 40 : 0, room.y > 0 ? 40 : 0];
  const before = await scrolled(page);
  const [x, y] = [room.width / 2, room.height / 2];
  if (browser === "firefox") {
    await page.evaluate(([dx, dy]) => window.scrollBy(dx, dy), by);
  } else {
    await page.touchscreen.touchStart(x, y);
    for (let step = 1; step <= 4; ++step)
      await page.touchscreen.touchMove(x - (by[0] * step) / 4, y - (by[1] * step) / 4);
    await page.touchscreen.touchEnd();
  }
  // Settled: the same place twice in a row.
  let last = "";
  const after = await waitFor(async () => {
    const previous = last;
    last = await scrolled(page);
    return last === previous ? last : "";
  }, (s) => s !== "" && s !== before);
  check(after !== "" && after !== before && by.some((b) => b > 0),
        `${where}: ${browser === "firefox" ? "the script" : "a swipe"} scrolls the page, larger than the screen ` +
        `by ${Math.round(room.x)} x ${Math.round(room.y)}, from ${before} to ${after}`);
  return after;
}

async function onScreen(page, session, url, screen, args) {
  const where = screen.name;
  await page.setViewport({width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio, isMobile: true,
                          hasTouch: true});
  await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  await recordTaps(page);
  const ratio = await page.evaluate(() => devicePixelRatio);
  check(ratio === screen.ratio, `${where}: the device-pixel ratio is ${ratio}`);
  const at = {replay: args.replay, scale: screen.ratio};
  await checkKeyboard(page, where);
  await checkGestures(page, where);
  if (session) await checkPinch(page, session, where);
  await checkArrangement(page, where);
  const scroll = await swipe(page, args.browser, where);
  await checkArrangement(page, `${where}, scrolled`);

  const delays = [];
  let shown = [];
  for (const [kind, fields, calls] of DRAWN) {
    await drawByTaps(page, delays, kind, fields);
    shown = shown.concat(calls);
    await expectSurface(page, at, shown, `${where}: ${kind} ${JSON.stringify(fields)} by taps`);
  }
  await tapButton(page, delays, "löschen");
  await expectSurface(page, at, [], `${where}: after a tap on "löschen"`);
  await tapButton(page, delays, "löschen widerrufen");
  await expectSurface(page, at, shown, `${where}: after a tap on "löschen widerrufen"`);
  await tapButton(page, delays, "löschen widerrufen");
  await expectMessage(page, delays, WIDERRUFEN, where, scroll);
  await drawByTaps(page, delays, "Kreis", ["1x", 20, 30, ""]);
  await expectMessage(page, delays, EINGABEFEHLER, where, scroll);
  await drawByTaps(page, delays, "Rechteck", [10, 20, 30, ""]);
  await expectMessage(page, delays, UNVOLLSTAENDIG, where, scroll);
  await expectSurface(page, at, shown, `${where}: after the messages`);
  const slowest = Math.max(...delays);
  check(slowest < AT_ONCE_MS, `${where}: each of ${delays.length} taps clicks at once, the slowest ` +
                              `${slowest.toFixed(1)} ms after its touchend`);
}

async function main() {
  const args = options(["browser", "site", "server", "modules", "replay", "workdir"]);
  args.touch = true;
  await inBrowser(args, async (page, url) => {
    const session = args.browser === "chromium" ? await page.createCDPSession() : null;
    for (const screen of SCREENS) await onScreen(page, session, url, screen, args);
  });
}

runMain(main);
