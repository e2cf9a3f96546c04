// The window the page shows before the program has loaded, in Debian's
// headless chromium with the network and the CPU slowed through the DevTools
// protocol, so that the window stands long before the module: read while
// the page's script loads, shown only once it has run; its controls
// at the places the running program gives them, the very elements the
// program then takes over; text typed before stays; a press of "zeichnen"
// before draws the figure once, or with bad input gives the message once.
// And the page's window against the one the program makes itself where the
// page has none, and against a page whose window is another build's.
//
// usage: node prerender_test.js --browser chromium --site DIR --server serve_site.py
//                               --modules NODE_MODULES_DIR --replay RASTER_REPLAY --workdir DIR
"use strict";

const fs = require("fs");
const path = require("path");

const {scaled, waitFor, options, check, runMain, startServer, stopServer, openBrowser, closeAll, violations} =
    require("./browser_session");
const {EINGABEFEHLER, EMPTY, FIELDS, FIELD_TEXTS, SURFACE} = require("./facts");
const {kreis, replayed, control, typeInto, surface} = require("./program_page");

const args = options(["browser", "site", "server", "modules", "replay", "workdir"]);
const [WIDTH, HEIGHT] = SURFACE.slice(2);

// Every element of the window: tag, id, attributes but the style and what
// only the page written ahead carries, and its box.
function windowElements() {
  const client = document.querySelector("#zeichnen > div");
  if (!client) return null;
  return [client, ...client.querySelectorAll("*")].map((e) => {
    const r = e.getBoundingClientRect();
    const attributes = [...e.attributes].filter((a) => !["style", "autofocus", "data-zeichnen-layout"].includes(a.name))
                           .map((a) => `${a.name}=${a.value}`).sort().join(" ");
    return {what: `${e.tagName} ${e.id} ${attributes} "${e.children.length === 0 ? e.textContent : ""}"`,
            box: [r.left, r.top, r.width, r.height].map(Math.round).join(",")};
  });
}

// The same place and size; a label's width, which the program measures and
// rounds up to whole device pixels, may be a pixel wider than the text's own.
function sameBox(a, b) {
  if (a.box === b.box) return true;
  const [x, y] = [a.box.split(",").map(Number), b.box.split(",").map(Number)];
  return a.what.startsWith("LABEL ") && x[0] === y[0] && x[1] === y[1] && x[3] === y[3] && Math.abs(x[2] - y[2]) <= 1;
}

const running = (page) => page.evaluate(() => typeof Module !== "undefined" && Module.calledRun === true);

// A page opened with the network and the CPU slowed until the window stands,
// the program not yet running.
async function openSlowed(page, url) {
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  // Every file from the server, none from a cache or the service worker.
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  await cdp.send("Network.setBypassServiceWorker", {bypass: true});
  // About 10 s for the module at the download rate; the CPU four times slower.
  await cdp.send("Network.emulateNetworkConditions",
                 {offline: false, latency: 200, downloadThroughput: 40 * 1024, uploadThroughput: 40 * 1024});
  await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
  await page.goto(url, {waitUntil: "domcontentloaded", timeout: scaled(30000)});
  return async () => {
    await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 0, downloadThroughput: -1,
                                                        uploadThroughput: -1});
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
  };
}

async function waitRunning(page) {
  const ran = await waitFor(() => running(page), (r) => r, 60000);
  check(ran, "the program runs in the end");
  // Its first handlers, the replayed presses among them, run in the tasks after.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

function sameSurface(want, got) {
  return want.width === got.width && want.height === got.height && want.bits === got.bits;
}

const dialogs = (page) => page.evaluate(() => [...document.querySelectorAll("dialog[open]")]
                                               .map((d) => [...d.querySelectorAll("p")].map((p) => p.textContent).join("")));

// Each case a load of its own: what the user does before the program runs,
// and what must hold once it does.
const EARLY = [
  {
    name: "typed text",
    fields: ["12", "34", "", "7"],
    press: false,
    after: async (page, fields) => {
      const values = await page.evaluate(() => [...document.querySelectorAll("main input[type=text]")].map((e) => e.value));
      check(JSON.stringify(values) === JSON.stringify(fields), `typed text: the fields keep ${JSON.stringify(values)}`);
      const shown = await dialogs(page);
      check(shown.length === 0, `typed text: no message (${JSON.stringify(shown)})`);
    },
  },
  {
    name: "zeichnen, valid fields",
    fields: ["100", "120", "60", ""],
    press: true,
    after: async (page) => {
      const want = replayed(args.replay, WIDTH, HEIGHT, kreis(100, 120, 60));
      const got = await waitFor(() => surface(page), (s) => sameSurface(want, s));
      check(sameSurface(want, got), "zeichnen, valid fields: the surface is raster-replay's circle");
      const description = await page.evaluate(
          () => document.getElementById(document.querySelector('canvas[role="img"]').getAttribute("aria-describedby"))
                    .textContent);
      // Drawn twice, the pixels would be the same: the list tells.
      check(description.startsWith("1 Figur: "), `zeichnen, valid fields: drawn once: "${description}"`);
    },
  },
  {
    name: "zeichnen, bad input",
    fields: ["abc", "120", "60", ""],
    press: true,
    after: async (page) => {
      const shown = await waitFor(() => dialogs(page), (d) => d.length > 0);
      check(shown.length === 1 && shown[0] === EINGABEFEHLER,
            `zeichnen, bad input: one message "${EINGABEFEHLER}" (${JSON.stringify(shown)})`);
      await page.keyboard.press("Enter");
      const after = await waitFor(() => page.evaluate(() => document.querySelectorAll("dialog").length), (n) => n === 0);
      check(after === 0, "zeichnen, bad input: Enter closes it");
      // No second one from the same press.
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
      check((await dialogs(page)).length === 0, "zeichnen, bad input: no message after it");
    },
  },
  {
    name: "zeichnen, another build's window",
    stale: true,
    fields: ["100", "120", "60", ""],
    press: true,
    after: async (page) => {
      // Made anew: the program's own start texts, and the press, meant in a
      // window that is not the program's, not carried out.
      const values = await page.evaluate(() => [...document.querySelectorAll("main input[type=text]")].map((e) => e.value));
      check(JSON.stringify(values) === JSON.stringify(FIELD_TEXTS),
            `another build's window: the fields read the program's texts ${JSON.stringify(values)}`);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
      const description = await page.evaluate(
          () => document.getElementById(document.querySelector('canvas[role="img"]').getAttribute("aria-describedby"))
                    .textContent);
      const shown = await dialogs(page);
      check(description === EMPTY && shown.length === 0,
            `another build's window: the early press is not carried out ("${description}", ${JSON.stringify(shown)})`);
    },
  },
];

async function early(browser, urls, row) {
  const url = row.stale ? urls.stale : urls.site;
  const page = await browser.newPage();
  const restore = await openSlowed(page, url);
  const before = await page.evaluate(windowElements);
  check(before !== null && !(await running(page)), `${row.name}: the window stands before the program runs`);
  if (!before) return page;
  await page.evaluate(() => {
    document.querySelector("#zeichnen > div").zeichnenTestMark = true;
  });
  for (let i = 0; i < FIELDS.length; ++i) await typeInto(page, FIELDS[i], row.fields[i]);
  if (row.press) await (await control(page, "button", "zeichnen")).click();
  check(!(await running(page)), `${row.name}: all of it before the program runs`);
  await restore();
  await waitRunning(page);
  const after = await page.evaluate(windowElements);
  const adopted = await page.evaluate(() => document.querySelector("#zeichnen > div").zeichnenTestMark === true);
  check(adopted === !row.stale, `${row.name}: the program took the page's window over: ${adopted}`);
  if (row.name === EARLY[0].name) {
    const moved = before.filter((e, i) => !after[i] || after[i].what !== e.what || !sameBox(e, after[i]));
    check(before.length === after.length && moved.length === 0,
          `the window before the program runs is the running program's: ${JSON.stringify(moved.slice(0, 3))}`);
  }
  await row.after(page, row.fields);
  return page;
}

// The site with its page changed by edit, into the work folder.
function siteCopy(name, edit) {
  const copy = path.join(args.workdir, name);
  fs.rmSync(copy, {recursive: true, force: true});
  fs.cpSync(args.site, copy, {recursive: true});
  // No service worker: it would serve the page it keeps, not this one.
  fs.writeFileSync(path.join(copy, "sw.js"), "");
  const page = path.join(copy, "index.html");
  fs.writeFileSync(page, edit(fs.readFileSync(page, "utf8")));
  return copy;
}

async function settled(browser, url, mark) {
  const page = await browser.newPage();
  const warnings = [];
  page.on("console", (message) => {
    if (message.type() === "warning" || message.type() === "warn") warnings.push(message.text());
  });
  // The page's own window marked once it is read, before the program's
  // loader runs.
  if (mark) await page.evaluateOnNewDocument(() => {
    document.addEventListener("readystatechange", () => {
      const written = document.querySelector("#zeichnen > div[data-zeichnen-layout]");
      if (document.readyState === "interactive" && written) written.zeichnenTestMark = true;
    });
  });
  await page.goto(url, {waitUntil: "domcontentloaded", timeout: scaled(30000)});
  await waitRunning(page);
  const elements = await page.evaluate(windowElements);
  const kept = await page.evaluate(() => document.querySelector("#zeichnen > div").zeichnenTestMark === true);
  return {page, elements, kept, warnings};
}

// shell.js held back by the test until the page's window has been read:
// the window is in the document while the script is on its way (it does not
// hold the parser), and no frame shows it before the script has run (it holds
// the rendering), so that no press in the shown window goes unheard.
async function readBeforeShell(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const frames = [];
      globalThis.zeichnenTestFrames = frames;
      const frame = () => {
        const main = document.querySelector("#zeichnen");
        const seen = {window: main !== null && main.querySelector("canvas") !== null &&
                              getComputedStyle(main).visibility === "visible",
                      heard: typeof globalThis.zeichnenTakeEarly === "function"};
        frames.push(seen);
        // The focus once the frame's callbacks have run, the page's too.
        setTimeout(() => {
          seen.focused = document.activeElement !== null && document.activeElement.matches("#zeichnen [autofocus]");
          seen.running = typeof Module !== "undefined" && Module.calledRun === true;
        }, 0);
        if (frames.length < 600) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await page.setRequestInterception(true);
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    page.on("request", (request) => {
      if (new URL(request.url()).pathname === "/shell.js") {
        held.then(() => request.continue());
      } else {
        request.continue();
      }
    });
    const navigation = page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    // Asked in the blank page before, too, whose context the navigation ends.
    const read = () => page.evaluate(() => document.querySelector("#zeichnen canvas") !== null &&
                                           typeof globalThis.zeichnenTakeEarly === "undefined").catch(() => false);
    const parsed = await waitFor(read, (r) => r, 10000);
    release();
    await navigation;
    check(parsed, "the page's window is read while shell.js is on its way");
    // The first frames with the window may come after the load; until the
    // program runs.
    const frames = await waitFor(() => page.evaluate(() => globalThis.zeichnenTestFrames),
                                 (f) => f.some((frame) => frame.running), 10000);
    const unheard = frames.filter((f) => f.window && !f.heard).length;
    check(frames.some((f) => f.window) && unheard === 0,
          `no frame shows the window before shell.js has run (${unheard} of ${frames.length} do)`);
    // Its first focus before the program runs, which Firefox's autofocus may
    // have passed while the window was hidden.
    check(frames.some((f) => f.window && f.heard && f.focused && !f.running),
          `the first focus is given before the program runs (${JSON.stringify(frames.slice(0, 8))})`);
  } finally {
    await context.close();
  }
}

async function main() {
  fs.mkdirSync(args.workdir, {recursive: true});
  const bare = siteCopy("bare", (html) => html.replace(/<main id="zeichnen">.*<\/main>/s, '<main id="zeichnen"></main>')
                                              .replace(/<link rel="stylesheet" href="window\.css[^>]*>\n/, ""));
  const stale = siteCopy("stale", (html) => html.replace(/data-zeichnen-layout="[0-9a-f]+"/, 'data-zeichnen-layout="0"')
                                                .replace(">löschen<", ">leeren<"));
  check(fs.readFileSync(path.join(stale, "index.html"), "utf8").includes(">leeren<"), "the stale page has its own caption");
  const servers = [args.site, bare, stale].map((site) => startServer(args.server, site, 0));
  let browser;
  try {
    const [url, bareUrl, staleUrl] = await Promise.all(servers.map((s) => s.address));
    const opened = await openBrowser(args, url);
    browser = opened.browser;
    await readBeforeShell(browser, url);
    // Firefox's side of puppeteer slows neither the network nor the CPU.
    if (args.browser !== "chromium") return;
    const pages = [];
    for (const row of EARLY) pages.push(await early(browser, {site: url, stale: staleUrl}, row));

    // The program's own window where the page has none: the same elements,
    // attributes and places as the page's, taken over.
    const written = await settled(browser, url, true);
    const made = await settled(browser, bareUrl, false);
    check(written.kept, "the page's window is taken over, not made anew");
    const differ = made.elements.filter((e, i) => !written.elements[i] || written.elements[i].what !== e.what ||
                                                   written.elements[i].box !== e.box);
    check(made.elements.length === written.elements.length && differ.length === 0,
          `the page's window is what the program makes itself (${made.elements.length} elements, ` +
          `${written.elements.length} on the page; differ: ${JSON.stringify(differ.slice(0, 3))})`);

    // Another build's window is not taken over: made anew, with a warning.
    const other = await settled(browser, staleUrl, true);
    check(!other.kept, "another build's window is not taken over");
    check(JSON.stringify(other.elements) === JSON.stringify(written.elements),
          "the window made in its place is the program's");
    check(other.warnings.some((w) => w.includes("made anew")), `it says so: ${JSON.stringify(other.warnings)}`);

    check(opened.problems.length === 0, `no errors ${JSON.stringify(opened.problems)}`);
    for (const page of pages.concat([written.page])) {
      const seen = await violations(page);
      check(seen.length === 0, `no policy violations ${JSON.stringify(seen)}`);
    }
  } finally {
    await closeAll(browser, servers[0].server);
    for (const s of servers.slice(1)) await stopServer(s.server);
  }
}

runMain(main);
