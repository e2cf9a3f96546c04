// The program in the browser as a user meets it, in Debian's headless
// chromium or firefox-esr driven by puppeteer-core: every control found by
// its accessible role and name, real key and pointer input, one figure of
// each kind compared pixel for pixel with the Linux build's raster-replay
// (read back from the canvas and from a screenshot), the three messages with
// their modality, clear and undo, a change of the device-pixel ratio while
// the page is open, a reload that starts afresh, the same
// figures offline; no console error, no policy violation.
//
// usage: node e2e_test.js --browser chromium|firefox --site DIR --server serve_site.py
//                         --modules NODE_MODULES_DIR --replay RASTER_REPLAY --scale 1|2 --workdir DIR
//                         [--screenshot PNG]
"use strict";

const {scaled, sleep, waitFor, options, check, runMain, inBrowser, accessible} = require("./browser_session");
const {BUTTONS, CAPTION, EINGABEFEHLER, EMPTY, FIELDS, GROUP, KINDS, SURFACE, SURFACE_NAME, TAB_ORDER,
       TITLE, UNVOLLSTAENDIG, WIDERRUFEN} = require("./facts");
const {rechteck, FIGURES, replayed, pngPixels, control, draw, expected, surface, difference, expectSurface, places,
       openMessage, checkPlace} = require("./program_page");

const [WIDTH, HEIGHT] = SURFACE.slice(2);

// A screenshot's pixels as the same string.
function pngBits(png) {
  const {width, height, pixels} = pngPixels(png);
  const bits = new Array(width * height);
  for (let i = 0; i < width * height; ++i) bits[i] = pixels[i] === 0 ? "1" : pixels[i] === 0xffffff ? "0" : "?";
  return {width, height, bits: bits.join("")};
}

// The surface as the browser shows it: a screenshot of the canvas's place.
async function screenSurface(page) {
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas[role="img"]').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
  return pngBits(Buffer.from(await page.screenshot({clip: box, type: "png"})));
}

// The backing store at the device-pixel ratio, the bitmap made at the
// scale: raster-replay's picture magnified or reduced by a factor of 2, as
// grey levels; and the canvas's own, any pixel not a grey -1.
function shownAt(args, calls, ratio) {
  const want = expected(args, calls);
  const factor = ratio / Number(args.scale);
  const width = want.width * factor;
  const height = want.height * factor;
  const greys = new Array(width * height);
  const white = (x, y) => (want.bits[y * want.width + x] === "0" ? 255 : 0);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      greys[y * width + x] = factor > 1 ? white(Math.floor(x / factor), Math.floor(y / factor))
          : Math.round((white(2 * x, 2 * y) + white(2 * x + 1, 2 * y) + white(2 * x, 2 * y + 1) +
                        white(2 * x + 1, 2 * y + 1)) / 4);
    }
  }
  return {width, height, greys};
}

async function shownGreys(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('canvas[role="img"]');
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const greys = new Array(data.length / 4);
    for (let i = 0; i < data.length; i += 4)
      greys[i / 4] = data[i + 3] === 255 && data[i] === data[i + 1] && data[i] === data[i + 2] ? data[i] : -1;
    return {width: canvas.width, height: canvas.height, greys};
  });
}

function greyDifference(want, got) {
  if (want.width !== got.width || want.height !== got.height)
    return `the backing store is ${got.width} x ${got.height}, should be ${want.width} x ${want.height}`;
  const wrong = want.greys.findIndex((grey, i) => got.greys[i] !== grey);
  if (wrong < 0) return "";
  const count = want.greys.filter((grey, i) => got.greys[i] !== grey).length;
  return `${count} pixels differ, the first at (${wrong % want.width}, ${Math.floor(wrong / want.width)}): ` +
         `${got.greys[wrong]}, not ${want.greys[wrong]}`;
}

async function expectShown(page, args, calls, ratio, what) {
  const want = shownAt(args, calls, ratio);
  const got = await waitFor(() => shownGreys(page), (s) => greyDifference(want, s) === "");
  const wrong = greyDifference(want, got);
  check(wrong === "", `${what}: the backing store shows raster-replay's picture${wrong ? ": " + wrong : ""}`);
}

// The device-pixel ratio changed while the page is open (the browser's zoom,
// the window moved to another screen): chromium through the DevTools
// protocol's device metrics, firefox through WebDriver BiDi's viewport.
async function setPixelRatio(page, args, ratio) {
  if (args.browser === "chromium") {
    // The session stays: detached, it would take its override along.
    page.metricsSession = page.metricsSession || await page.createCDPSession();
    // The protocol's ratio alone tells the page nothing (no change of the
    // resolution, no resize) as a real move to another screen or a zoom
    // does; a viewport a pixel wider for a moment resizes the window.
    for (const width of [801, 800]) {
      await page.metricsSession.send("Emulation.setDeviceMetricsOverride",
                                     {width, height: 500, deviceScaleFactor: ratio, mobile: false});
      await waitFor(() => page.evaluate(() => window.innerWidth), (w) => w === width);
    }
  } else {
    await page.setViewport({width: 800, height: 500, deviceScaleFactor: ratio});
  }
  const now = await waitFor(() => page.evaluate(() => window.devicePixelRatio), (r) => r === ratio);
  check(now === ratio, `the device-pixel ratio is ${now}, was set to ${ratio}`);
}

// As on the desktop, the bitmap keeps its pixels at another density and the
// controls their places; here the CSS pixels stay, and the canvas's backing
// store takes the screen's pixels for them: twice the bitmap's size, each
// bitmap pixel a 2 x 2 block, or half of it, each pixel the mean of a 2 x 2
// block. A figure goes on the same bitmap (one beyond 600 x 400, which only
// a bitmap of twice the size holds), and clear and undo work on the whole
// bitmap. Gives what is shown then.
async function densityChange(page, args, before) {
  const scale = Number(args.scale);
  const other = scale === 1 ? 2 : 1;
  const where = await places(page);
  await setPixelRatio(page, args, other);
  const after = await places(page);
  // The backing store is the screen's pixels (expectShown).
  const moved = where.filter((place, i) => after[i] !== place && !place.startsWith("backing store"));
  check(after.length === where.length && moved.length === 0,
        `at ratio ${other} the controls and the surface keep their places${moved.length ? ": " + moved : ""}`);
  await expectShown(page, args, before, other, `at ratio ${other}, the picture as it was`);
  await draw(page, "Rechteck", [610, 410, 150, 100]);
  const shown = before.concat(rechteck(610, 410, 150, 100));
  await expectShown(page, args, shown, other, `at ratio ${other}, a rectangle at (610, 410) on top`);
  const rendering = await page.evaluate(() => getComputedStyle(document.querySelector('canvas[role="img"]')).imageRendering);
  check(rendering === "pixelated", `the surface is shown ${rendering}`);
  await (await control(page, "button", "löschen")).click();
  await expectShown(page, args, [], other, `at ratio ${other}, after löschen`);
  await (await control(page, "button", "löschen widerrufen")).click();
  await expectShown(page, args, shown, other, `at ratio ${other}, after löschen widerrufen`);
  await setPixelRatio(page, args, scale);
  // The backing store follows once the page has heard of the change.
  const back = await waitFor(() => places(page), (now) => JSON.stringify(now) === JSON.stringify(where));
  check(JSON.stringify(back) === JSON.stringify(where), `back at ratio ${scale}, the same places`);
  return shown;
}

// The text that the elements an aria-describedby names give, each of them
// rendered: Chromium leaves a description unchanged while a hidden element's
// text changes.
async function describedBy(element) {
  return element.evaluate((e) => (e.getAttribute("aria-describedby") || "").split(/\s+/).filter(Boolean)
                                       .map((id) => document.getElementById(id))
                                       .map((d) => d.closest("[hidden]") || getComputedStyle(d).display === "none" ?
                                            "(hidden)" : d.textContent)
                                       .join(" "));
}

// The picture's description: in chromium from the accessibility tree, in
// Firefox from the elements that describe it; in both those elements must be
// rendered (puppeteer has chromium compute its tree afresh, which Orca's
// AT-SPI tree is not).
async function description(page, browser) {
  const describing = await describedBy(await page.$('canvas[role="img"]'));
  if (describing.includes("(hidden)")) return describing;
  const picture = await accessible(page, browser, ["image", "img"]);
  return picture ? picture.description : describing;
}

async function focusedName(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    const name = e.labels && e.labels.length > 0 ? e.labels[0].textContent : e.textContent;
    return `${e.type || e.tagName.toLowerCase()} ${name.trim()}`;
  });
}

// The message as the desktop's: modal, named after its caption "Zeichnen"
// and described by its text, which stands exactly as the program gives it, no
// icon, one focused "OK" framed as the default button, centred; the caption
// bar shows in a screenshot; a click on "löschen" behind it does nothing; the
// key closes it. The focus reaches "OK" in steps (see ModalMessage.cpp), and
// goes back to the control that had it (from, "role name") at once: a Tab
// pressed right after the key moves on from there.
async function expectMessage(page, args, text, key, behind, from) {
  const shown = await waitFor(() => openMessage(page), (m) => m !== null && m.focused);
  if (!check(shown !== null, `the message "${text}" is shown`)) return;
  const named = await page.$$(`aria/${TITLE}[role="dialog"]`);
  check(named.length === 1, `the message is a dialog named "${TITLE}" (${named.length} found)`);
  const node = await accessible(page, args.browser, ["dialog", "alertdialog"]);
  if (node) {
    // Its description as names are computed: the blanks collapsed.
    const spoken = text.trim().replace(/\s+/g, " ");
    check(node.name === TITLE && node.description === spoken,
          `in the accessibility tree the dialog "${node.name}", described as "${node.description}"`);
  }
  check(shown.modal && shown.dialogs === 1, `one modal dialog (${shown.dialogs})`);
  check(shown.text === text && shown.description === text,
        `its text "${shown.text}", its description "${shown.description}"`);
  check(shown.icons === 0, `no icon (${shown.icons})`);
  check(shown.buttons.length === 1 && shown.buttons[0] === "OK" && shown.focused,
        `one button "OK", with the focus: ${JSON.stringify(shown.buttons)}, focused ${shown.focused}`);
  check(shown.okFrame !== shown.plainFrame,
        `"OK" is framed as the default button (${shown.okFrame}), unlike a plain one (${shown.plainFrame})`);
  checkPlace(shown, "in the window");
  const bar = shown.bar.box;
  const caption = pngPixels(Buffer.from(await page.screenshot(
      {clip: {x: bar.left, y: bar.top, width: bar.width, height: bar.height}, type: "png"})));
  const dark = caption.pixels.filter((rgb) => ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255) < 300).length;
  check(dark >= 20, `the caption bar's text shows in a screenshot (${dark} dark pixels)`);
  await page.mouse.click(behind.x, behind.y);
  // A script's click reaches the inert page's button all the same: the
  // program must not run its handler while the message's is suspended.
  await page.evaluate(() => [...document.querySelectorAll("main button")].find((b) => b.textContent === "löschen")
                                .click());
  const still = await openMessage(page);
  check(still !== null && still.dialogs === 1, "a click behind the message leaves it open, and no other");
  await page.keyboard.press(key);
  await page.keyboard.press("Tab");
  const next = TAB_ORDER[TAB_ORDER.indexOf(from) + 1];
  const now = await focusedName(page);
  check(now === next, `Tab at once after ${key} moves the focus from "${from}" to "${now}"` +
        (now === next ? "" : `, not to "${next}"`));
  const gone = await waitFor(() => page.evaluate(() => document.querySelectorAll("dialog").length), (n) => n === 0);
  check(gone === 0, `${key} closes the message`);
}

// The screen: a phone's (390 x 844 at ratio 3; in chromium with its mobile
// viewport, optionally pinch-zoomed) or the test's window (800 x 500).
async function setScreen(page, args, phone, pinch = 1) {
  const metrics = phone ? {width: 390, height: 844, deviceScaleFactor: 3}
                        : {width: 800, height: 500, deviceScaleFactor: Number(args.scale)};
  if (args.browser === "chromium") {
    page.metricsSession = page.metricsSession || await page.createCDPSession();
    await page.metricsSession.send("Emulation.setDeviceMetricsOverride", {...metrics, mobile: phone});
    await page.metricsSession.send("Emulation.setPageScaleFactor", {pageScaleFactor: pinch});
  } else {
    await page.setViewport(metrics);
  }
  const now = await waitFor(() => page.evaluate(() => [Math.round(visualViewport.width * visualViewport.scale),
                                                       visualViewport.scale]),
                            ([width, scale]) => width === metrics.width && Math.abs(scale - pinch) < 0.01);
  check(now[0] === metrics.width && Math.abs(now[1] - pinch) < 0.01,
        `the screen is ${now[0]} pixels wide, zoomed to ${now[1]}`);
}

// Scrolls sideways as a user does: on a phone chromium widens the page's
// layout to the window, and a finger moves the part the screen shows.
async function scrollSideways(page, args, pixels) {
  if (args.browser === "chromium") {
    await page.mouse.move(200, 300);
    await page.mouse.wheel({deltaX: pixels});
  } else {
    await page.evaluate((x) => window.scrollTo(x, 0), pixels);
  }
}

// On a phone's screen, with the page scrolled sideways (the window is wider
// than the screen) and, in chromium, pinch-zoomed: the message pressed from
// the keyboard is whole on the screen, and once it is closed the page is
// scrolled as before.
async function phoneMessage(page, args) {
  for (const pinch of args.browser === "chromium" ? [1, 1.5] : [1]) {
    await setScreen(page, args, true, pinch);
    await scrollSideways(page, args, 150);
    const scrolled = () => page.evaluate(() => [scrollX, scrollY, visualViewport.pageLeft, visualViewport.pageTop]
                                                   .map((v) => Math.round(v)).join(", "));
    // A wheel scrolls smoothly: the place counts once it has stopped moving.
    let last = "";
    const before = await waitFor(async () => {
      const previous = last;
      await sleep(200);
      last = await scrolled();
      return last === previous ? last : "";
    }, (s) => s !== "" && s.split(", ")[2] !== "0");
    const where = `on a phone's screen${pinch !== 1 ? ` zoomed to ${pinch}` : ""}, scrolled to ${before}`;
    check(before.split(", ")[2] !== "0", `${where}: the page scrolls sideways`);
    await page.evaluate(() => [...document.querySelectorAll("main button")].find((b) => b.textContent === "zeichnen")
                                  .focus({preventScroll: true}));
    await page.keyboard.press("Enter");
    const shown = await waitFor(() => openMessage(page), (m) => m !== null);
    if (check(shown !== null && shown.text === UNVOLLSTAENDIG, `${where}, the message "${UNVOLLSTAENDIG}" is shown`)) {
      checkPlace(shown, where);
    }
    await page.keyboard.press("Enter");
    await waitFor(() => page.evaluate(() => document.querySelectorAll("dialog").length), (n) => n === 0);
    const after = await scrolled();
    check(after === before, `${where}: after OK the page is scrolled as before (${after})`);
  }
  await setScreen(page, args, false);
  await page.evaluate(() => window.scrollTo(0, 0));
  await waitFor(() => page.evaluate(() => visualViewport.pageLeft), (x) => x === 0);
}

async function scenario(page, args, url, stopServer) {
  const scale = Number(args.scale);
  await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  check((await page.title()) === CAPTION, `the title "${await page.title()}"`);

  // Every control by its role and name; the surface a picture of the layout's size.
  for (const name of FIELDS) await control(page, "textbox", name);
  for (const name of KINDS) await control(page, "radio", name);
  for (const name of BUTTONS) await control(page, "button", name);
  check((await page.$$(`aria/${GROUP}[role="group"]`)).length === 1, `a group named "${GROUP}"`);
  // Chromium calls the role "image", Firefox "img".
  const pictures = (await page.$$(`aria/${SURFACE_NAME}[role="image"]`)).length +
                   (await page.$$(`aria/${SURFACE_NAME}[role="img"]`)).length;
  check(pictures === 1, `a picture named "${SURFACE_NAME}" (${pictures} found)`);
  const blank = await surface(page);
  check(blank.cssWidth === WIDTH && blank.cssHeight === HEIGHT && blank.width === WIDTH * scale &&
        blank.height === HEIGHT * scale,
        `the canvas is ${WIDTH} x ${HEIGHT} CSS pixels, ${blank.width} x ${blank.height} in its backing store`);
  // The window's client area as large as the Windows build's at 96 dpi: the
  // outer 767 x 460 less its frame and caption bar.
  const client = await page.evaluate(() => {
    const box = document.getElementById("zeichnen").firstElementChild.getBoundingClientRect();
    return `${box.width} x ${box.height}`;
  });
  check(client === "759 x 433", `the form's client area is ${client}, the Windows build's 759 x 433`);
  await expectSurface(page, args, [], "at the start");
  const start = await description(page, args.browser);
  check(start === EMPTY, `the surface is described as "${start}"`);

  // The keyboard: the focus starts on "zeichnen", Tab follows the layout's order.
  const order = [await focusedName(page)];
  for (let i = 1; i < TAB_ORDER.length; ++i) {
    await page.keyboard.press("Tab");
    order.push(await focusedName(page));
  }
  check(JSON.stringify(order) === JSON.stringify(TAB_ORDER), `the tab order ${JSON.stringify(order)}`);
  // The arrow keys move within the group, and check the item they move to.
  const checkedItem = () => page.evaluate(() => document.querySelector('input[type="radio"]:checked').labels[0]
                                                    .textContent);
  await page.keyboard.press("ArrowDown");
  const down = [await focusedName(page), await checkedItem()];
  await page.keyboard.press("ArrowUp");
  const up = [await focusedName(page), await checkedItem()];
  check(down.join() === "radio Rechteck,Rechteck" && up.join() === "radio Kreis,Kreis",
        `arrow down, then up in the group: ${down}; ${up}`);

  // One figure of each kind, each on top of what was there.
  let shown = [];
  // "zeichnen" pressed by a click, by Enter and by the space bar.
  const keys = [null, null, "Enter", " "];
  for (const [i, [kind, fields, calls]] of FIGURES.entries()) {
    await draw(page, kind, fields, keys[i]);
    shown = shown.concat(calls);
    await expectSurface(page, args, shown, `${kind} ${JSON.stringify(fields)} on top of what was there`);
    check((await openMessage(page)) === null, `no message after ${kind} (${keys[i] ? `key "${keys[i]}"` : "click"})`);
    const count = `${i + 1} ${i === 0 ? "Figur" : "Figuren"}:`;
    const now = await waitFor(() => description(page, args.browser), (d) => d.startsWith(count));
    check(now.startsWith(count) && now.includes(kind), `after ${kind} the surface is described as "${now}"`);
  }
  const described = await waitFor(() => description(page, args.browser), (d) => d.startsWith("4 Figuren"));
  check(described.startsWith("4 Figuren") && KINDS.every((kind) => described.includes(kind)),
        `the description lists the figures: "${described}"`);
  shown = await densityChange(page, args, shown);

  // Clear and undo; the second undo is refused.
  const loeschen = await (await control(page, "button", "löschen")).boundingBox();
  const behind = {x: loeschen.x + loeschen.width / 2, y: loeschen.y + loeschen.height / 2};
  const describedAs = async (want, what) => {
    const now = await waitFor(() => description(page, args.browser), (d) => d === want);
    check(now === want, `${what} the surface is described as "${now}"${now === want ? "" : `, not "${want}"`}`);
  };
  const full = await description(page, args.browser);
  await (await control(page, "button", "löschen")).click();
  await expectSurface(page, args, [], "after löschen");
  await describedAs("leer", "after löschen");
  await (await control(page, "button", "löschen widerrufen")).click();
  await expectSurface(page, args, shown, "after löschen widerrufen");
  await describedAs(full, "after löschen widerrufen");
  await (await control(page, "button", "löschen widerrufen")).click();
  await expectMessage(page, args, WIDERRUFEN, "Enter", behind, "button löschen widerrufen");
  await expectSurface(page, args, shown, "after the refusal and a click behind it");
  await describedAs(full, "after the refusal");

  // The input messages, closed by Escape and Enter; nothing drawn or cleared.
  await draw(page, "Kreis", ["1x", 20, 30, ""]);
  await expectMessage(page, args, EINGABEFEHLER, "Escape", behind, "button zeichnen");
  await draw(page, "Rechteck", [10, 20, 30, ""]);
  await expectMessage(page, args, UNVOLLSTAENDIG, "Enter", behind, "button zeichnen");
  await expectSurface(page, args, shown, "after the messages and the clicks behind them");
  const onScreen = difference(expected(args, shown), await screenSurface(page));
  check(onScreen === "", `on the screen the surface is raster-replay's picture${onScreen ? ": " + onScreen : ""}`);
  await phoneMessage(page, args);
  await expectSurface(page, args, shown, "back on the window's screen");

  // A reload starts afresh.
  await page.reload({waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  await expectSurface(page, args, [], "after a reload");
  const x = await (await control(page, "textbox", "x:")).evaluate((e) => e.value);
  check(x === "edtX", `after a reload "x:" reads "${x}"`);

  // Offline: the server stopped, the page reloaded from the service worker's
  // cache draws as before.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: scaled(20000)});
  await stopServer();
  await page.reload({waitUntil: "load", timeout: scaled(30000)});
  await page.waitForSelector('canvas[role="img"]', {timeout: scaled(20000)});
  for (const [kind, fields] of FIGURES) await draw(page, kind, fields);
  await expectSurface(page, args, FIGURES.flatMap(([, , calls]) => calls), "offline, the four figures");
  if (args.screenshot) {
    await (await control(page, "button", "zeichnen")).focus();
    await page.screenshot({path: args.screenshot});
  }
}

async function main() {
  const args = options(["browser", "site", "server", "modules", "replay", "scale", "workdir"]);
  await inBrowser(args, async (page, url, stopServer) => {
    await page.setViewport({width: 800, height: 500, deviceScaleFactor: Number(args.scale)});
    await scenario(page, args, url, stopServer);
  });
}

runMain(main);
