// Runs a GoogleTest program built for the browser in a page of headless
// chromium and delivers the input its driver asks for (tests/driver/web) as
// the browser's own trusted events, through the DevTools protocol. The
// program's output is printed here; the exit code is its result. Every
// ZEICHNEN_ variable of this process (the time scale among them) reaches the
// program's environment.
//
// usage: node test_page.js --program PROGRAM.js --server serve_site.py --modules NODE_MODULES_DIR
//                          --workdir DIR [--scale DEVICE_PIXEL_RATIO] [--limit SECONDS]
//                          [-- PROGRAM ARGUMENTS...]
"use strict";

const fs = require("fs");
const path = require("path");
const {scaled, seconds, options, startServer, stopServer, openBrowser} = require("./browser_session");

// The page: the form's place and the program, nothing inline (the server
// sends the site's policy).
function makePage(program, folder) {
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  const base = path.basename(program, ".js");
  for (const file of [`${base}.js`, `${base}.wasm`])
    fs.copyFileSync(path.join(path.dirname(program), file), path.join(folder, file));
  // Asked for by the browser itself; an answer of 404 would count as a problem.
  fs.writeFileSync(path.join(folder, "favicon.ico"), "");
  fs.writeFileSync(path.join(folder, "index.html"),
                   `<!doctype html>\n<html lang="de">\n<head><meta charset="utf-8"><title>${base}</title></head>\n` +
                   `<body><main id="zeichnen"></main><script src="${base}.js"></script></body>\n</html>\n`);
}

// Input events sent one after the other without waiting for each: the
// browser handles them in order, and a walk sends thousands.
function keyPress(session, sent, key, extra = {}) {
  sent.push(session.send("Input.dispatchKeyEvent", {type: extra.text ? "keyDown" : "rawKeyDown", key, ...extra}));
  const {modifiers = 0, code, windowsVirtualKeyCode} = extra;
  sent.push(session.send("Input.dispatchKeyEvent", {type: "keyUp", key, modifiers, code, windowsVirtualKeyCode}));
}

// Each character a key pressed and released that carries it as its text.
function typeKeys(session, sent, text) {
  for (const character of text) keyPress(session, sent, character, {text: character, unmodifiedText: character});
}

// The key pressed and released while Control is held down.
function controlKey(session, sent, key, code, windowsVirtualKeyCode) {
  sent.push(session.send("Input.dispatchKeyEvent",
                         {type: "rawKeyDown", key: "Control", code: "ControlLeft", windowsVirtualKeyCode: 17,
                          modifiers: 2}));
  keyPress(session, sent, key, {code, windowsVirtualKeyCode, modifiers: 2});
  sent.push(session.send("Input.dispatchKeyEvent",
                         {type: "keyUp", key: "Control", code: "ControlLeft", windowsVirtualKeyCode: 17}));
}

function click(session, sent, x, y) {
  sent.push(session.send("Input.dispatchMouseEvent", {type: "mouseMoved", x, y}));
  for (const type of ["mousePressed", "mouseReleased"])
    sent.push(session.send("Input.dispatchMouseEvent", {type, x, y, button: "left", buttons: 1, clickCount: 1}));
}

// The input the driver asks for; resolves once the browser has handled it.
async function deliver(page, session, request) {
  const sent = [];
  switch (request.type) {
    case "click": click(session, sent, request.x, request.y); break;
    case "key": await page.keyboard.press(request.key); return "";
    case "type": typeKeys(session, sent, request.text); break;
    case "paste":
      // The page's copy command with the text as its data: the browser's
      // own clipboard, without asking for a permission.
      await page.evaluate((text) => {
        document.addEventListener("copy", (event) => {
          event.clipboardData.setData("text/plain", text);
          event.preventDefault();
        }, {once: true});
        document.execCommand("copy");
      }, request.text);
      controlKey(session, sent, "v", "KeyV", 86);
      break;
    case "replace":
      click(session, sent, request.x, request.y);
      // Control+A, as Linux's fields take it, then Backspace.
      controlKey(session, sent, "a", "KeyA", 65);
      keyPress(session, sent, "Backspace", {code: "Backspace", windowsVirtualKeyCode: 8});
      typeKeys(session, sent, request.text);
      break;
    default: return `no such input: ${request.type}`;
  }
  await Promise.all(sent);
  return "";
}

async function main() {
  const split = process.argv.indexOf("--");
  const programArguments = split >= 0 ? process.argv.slice(split + 1) : [];
  if (split >= 0) process.argv.splice(split);
  const args = options(["program", "server", "modules", "workdir"]);
  const site = path.join(args.workdir, "site");
  makePage(args.program, site);
  const environment = {};
  for (const [name, value] of Object.entries(process.env))
    if (name.startsWith("ZEICHNEN_")) environment[name] = value;

  const {server, address} = startServer(args.server, site, 0);
  let browser;
  let result = 1;
  try {
    const url = await address;
    const opened = await openBrowser({...args, browser: "chromium"}, url);
    browser = opened.browser;
    const page = opened.page;
    await page.setViewport({width: 1000, height: 700, deviceScaleFactor: Number(args.scale || 1)});
    page.on("console", (message) => console.log(message.text()));
    let finish;
    const finished = new Promise((resolve) => { finish = resolve; });
    await page.exposeFunction("zeichnenTestExit", (code) => finish(code));
    // An aborted program (an Asyncify misstep, a trap) never reports.
    await page.exposeFunction("zeichnenTestAborted", (what) => finish(`the program aborted: ${what}`));
    page.on("pageerror", (error) => finish(`uncaught in the page: ${error.message}`));
    const session = await page.createCDPSession();
    await page.exposeFunction("zeichnenDriverInput", (request) => deliver(page, session, request));
    await page.evaluateOnNewDocument((programArguments, environment) => {
      globalThis.Module = {
        arguments: programArguments,
        preRun: [(module) => Object.assign(module.ENV, environment)],
        onAbort: (what) => globalThis.zeichnenTestAborted(String(what)),
      };
    }, programArguments, environment);
    await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});

    // A message that nobody answers holds its handler, and the test with it,
    // for good: name it and end.
    const openSince = new Map();
    let watchTimer;
    const watchdog = new Promise((resolve) => {
      const limit = scaled(30000);
      const timer = setInterval(async () => {
        let open;
        try {
          open = await page.evaluate(() => Array.from(document.querySelectorAll("dialog[open]"),
                                                      (d) => `${d.getAttribute("aria-labelledby") ? document.getElementById(d.getAttribute("aria-labelledby")).textContent : ""}: ${d.querySelector("p") ? d.querySelector("p").textContent : ""}`));
        } catch {
          return;  // the page is between two states
        }
        const now = Date.now();
        for (const text of open) {
          if (!openSince.has(text)) openSince.set(text, now);
          if (now - openSince.get(text) > limit) {
            clearInterval(timer);
            resolve(`the message "${text}" was still open after ${seconds(30000)}: nothing answered it`);
          }
        }
        for (const text of openSince.keys())
          if (!open.includes(text)) openSince.delete(text);
      }, 500);
      watchTimer = timer;
    });
    // The whole run is bounded too, below ctest's limit, naming the test it was in.
    // Known only when the program prints its tests as they start (not with --gtest_brief).
    let running = null;
    page.on("console", (message) => {
      const match = /^\[ RUN +\] (.*)/.exec(message.text());
      if (match) running = match[1];
    });
    const limit = Number(args.limit || 240) * 1000;
    let limitTimer;
    const bound = new Promise((resolve) => {
      limitTimer = setTimeout(() => resolve(`the program had not ended after ${seconds(limit)}${running ? `, in ${running}` : ""}`), scaled(limit));
    });
    const outcome = await Promise.race([finished, watchdog, bound]);
    // Whichever came first, the others' timers must not keep node running.
    clearTimeout(limitTimer);
    clearInterval(watchTimer);
    if (typeof outcome === "number") {
      result = outcome;
    } else {
      console.log(`FAIL ${outcome}`);
    }
    for (const problem of opened.problems) {
      console.log(`FAIL ${problem}`);
      result = 1;
    }
  } finally {
    if (browser) await browser.close();
    await stopServer(server);
  }
  process.exitCode = result;
}

main().catch((error) => {
  console.log(`FAIL ${error.stack || error}`);
  process.exitCode = 1;
});
