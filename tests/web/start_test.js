// When the program starts in the page, in Debian's headless chromium: not
// while the window stands untouched and its module is ready, but at the
// first key typed into the window (the key's text kept) or at a click
// without a pointer (a screen reader's), which is carried out. The page's
// own wait for an untouched window is left out, so that only the user
// starts the program here.
//
// usage: node start_test.js --browser chromium --site DIR --server serve_site.py
//                           --modules NODE_MODULES_DIR --workdir DIR
"use strict";

const {scaled, check, inBrowser, options, runMain, waitFor} = require("./browser_session");

const args = options(["browser", "site", "server", "modules", "workdir"]);
const kUntouchedWait = 300;  // shell.js

// Before the page's scripts: the untouched wait dropped; when the module was
// compiled and when the program took the window over.
function watchStart() {
  const setTimer = globalThis.setTimeout;
  globalThis.setTimeout = (handler, delay, ...rest) =>
    delay === globalThis.zeichnenTestUntouched ? 0 : setTimer(handler, delay, ...rest);
  const seen = {compiled: false, taken: false};
  globalThis.zeichnenTestStart = seen;
  const compile = WebAssembly.compileStreaming;
  WebAssembly.compileStreaming = (...rest) => compile.apply(WebAssembly, rest).then((module) => {
    seen.compiled = true;
    return module;
  });
  document.addEventListener("DOMContentLoaded", () => {
    const take = globalThis.zeichnenTakeEarly;
    globalThis.zeichnenTakeEarly = () => {
      seen.taken = true;
      return take();
    };
  }, true);
}

// The page loaded, its module compiled and two frames past that.
async function standing(page, url) {
  await page.evaluateOnNewDocument((wait) => { globalThis.zeichnenTestUntouched = wait; }, kUntouchedWait);
  await page.evaluateOnNewDocument(watchStart);
  await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
  const compiled = await waitFor(() => page.evaluate(() => globalThis.zeichnenTestStart.compiled), (c) => c, 30000);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return compiled;
}

const taken = (page) => waitFor(() => page.evaluate(() => globalThis.zeichnenTestStart.taken), (t) => t, 30000);

async function main() {
  await inBrowser(args, async (page, url) => {
    check(await standing(page, url), "the module compiled");
    check(!(await page.evaluate(() => globalThis.zeichnenTestStart.taken)),
          "untouched, the program has not started though its module is ready");
    const before = await page.evaluate(() => document.querySelector("main input[type=text]").value);
    await page.type("main input[type=text]", "5");
    check(await taken(page), "a key typed into the window starts the program");
    const value = await page.evaluate(() => document.querySelector("main input[type=text]").value);
    check(value.length === before.length + 1 && value.replace("5", "") === before,
          `the key's text is kept ("${before}", then "${value}")`);

    check(await standing(page, url), "again: the module compiled");
    await page.evaluate(() => [...document.querySelectorAll("main button")].find((b) => b.textContent === "zeichnen")
                                  .click());
    check(await taken(page), "a click with no pointer starts the program");
    // Empty fields: the press carried out says so in a message.
    const message = await waitFor(() => page.evaluate(() => document.querySelector("dialog[open]") !== null),
                                  (open) => open, 30000);
    check(message, "the click is carried out: its message is open");
  });
}

runMain(main);
