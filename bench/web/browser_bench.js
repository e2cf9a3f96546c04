// The benchmark's browser rows, in Debian's headless chromium driven by
// puppeteer-core as the browser tests drive it:
//  - our canvas in WebAssembly against the browser's own 2D canvas on the
//    same lines and ellipses (page/canvas.js), 1 px outlines on a white
//    600 x 400 surface;
//  - from navigation to the first paint of the surface: the program's site
//    against static-page/, the same controls and a white canvas written by
//    hand, each sample in a fresh browser context (a first visit) and then
//    reloaded in it (a return visit), site and static page in turns.
// Prints rows like the benchmark's table; --smoke takes one sample a side
// and checks only that every row was measured and drawn.
// usage: node browser_bench.js --modules DIR --server serve_site.py --page DIR
//          --site DIR --static DIR --workdir DIR [--only canvas|paint] [--paint-samples N] [--smoke]
"use strict";

const fs = require("fs");
const path = require("path");
const session = require(path.join(__dirname, "..", "..", "tests", "web", "browser_session.js"));

const args = session.options(["modules", "server", "workdir"]);
args.browser = "chromium";
const smoke = Boolean(args.smoke);
const paintSamples = smoke ? 1 : Number(args["paint-samples"] || 21);

const kCanvasGoal = 0.5;
const kPaintGoal = 1.1;
const kTypedGoal = 1.2;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The middle half of the samples, as "low to high".
function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `${ms(at(0.25))} to ${ms(at(0.75))}`;
}

function ms(value) {
  return `${value.toFixed(value < 1 ? 3 : value < 100 ? 2 : 1)} ms`;
}

// As the benchmark's own table prints its rows.
function printTable(rows) {
  const width = (key, title) => Math.max(title.length, ...rows.map((r) => (r[key] || "").length));
  const w = {name: width("name", "row"), ours: width("ours", "ours"), peer: width("peer", "peer"),
             goal: width("goal", "goal")};
  const line = (name, ours, peer, ratio, goal, met) =>
      console.log(`${name.padEnd(w.name)}  ${ours.padStart(w.ours)}  ${peer.padStart(w.peer)}  ` +
                  `${ratio.padStart(7)}  ${goal.padEnd(w.goal)}  ${met}`);
  line("row", "ours", "peer", "ratio", "goal", "met");
  line("-".repeat(w.name), "-".repeat(w.ours), "-".repeat(w.peer), "-------", "-".repeat(w.goal), "---");
  let met = 0;
  let counted = 0;
  for (const r of rows) {
    const ratio = Number.isFinite(r.oursMs / r.peerMs) ? (r.oursMs / r.peerMs).toFixed(3) : "-";
    if (r.info) {
      line(r.name, r.ours, r.peer, ratio, "-", "info");
      continue;
    }
    ++counted;
    const ok = r.oursMs / r.peerMs <= r.goalValue;
    met += ok ? 1 : 0;
    line(r.name, r.ours, r.peer, ratio, r.goal, ok ? "yes" : "NO");
  }
  console.log(`\n${met} of ${counted} goals met`);
  const noted = rows.filter((r) => r.note);
  if (noted.length > 0) console.log("\nnotes:");
  for (const r of noted) console.log(`  ${r.name}: ${r.note}`);
}

// Uncaught exceptions and failed requests; the pages have no icon, which the
// browser asks for anyway.
function watch(page) {
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  page.on("response", (response) => {
    if (response.status() >= 400 && !response.url().endsWith("/favicon.ico")) {
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  return problems;
}

// A bounded wait on a condition in the page, which names it when time runs out.
async function waitInPage(page, condition, what, ...values) {
  try {
    await page.waitForFunction(condition, {timeout: session.scaled(30000)}, ...values);
  } catch (error) {
    throw new Error(`${page.url()}: timed out after ${session.seconds(30000)} waiting for ${what} (${error.message})`);
  }
}

async function withServer(site, body) {
  const {server, address} = session.startServer(args.server, site, 0);
  try {
    return await body(await address);
  } finally {
    await session.stopServer(server);
  }
}

async function canvasRows(browser) {
  return withServer(args.page, async (url) => {
    const page = await browser.newPage();
    const problems = watch(page);
    await page.goto(`${url}canvas.html`, {waitUntil: "load", timeout: session.scaled(30000)});
    await waitInPage(page, () => globalThis.benchReady === true, "the canvas module to be ready");
    const count = await page.evaluate(() => globalThis.benchRowCount());
    const samples = smoke ? 1 : 15;
    const minMs = smoke ? 0 : 20;
    const warmMs = smoke ? 0 : 300;
    const rows = [];
    for (let index = 0; index < count; ++index) {
      const lines = await page.evaluate((i) => !globalThis.shapesOf(i).ellipses, index);
      // Lines each their own path, as the program strokes every LineTo; and,
      // as information, all of a row's lines in one path, the 2D canvas's
      // cheapest way.
      for (const onePath of lines ? [false, true] : [false]) {
        const r = await page.evaluate((i, s, m, w, o) => globalThis.benchRow(i, s, m, w, o), index, samples, minMs,
                                      warmMs, onePath);
        const peer = onePath ? "2D canvas, one path" : "2D canvas";
        rows.push({
          name: `browser ${r.name}${onePath ? ", one path" : ""}`,
          ours: ms(r.oursMedian), peer: `${ms(r.browserMedian)} ${peer}`, oursMs: r.oursMedian,
          peerMs: r.browserMedian, goal: `<= ${kCanvasGoal.toFixed(2)}`, goalValue: kCanvasGoal, info: onePath,
          note: `black pixels ${r.black} ours, ${r.browserDark} darker than mid grey on the 2D canvas; ` +
                `samples ${spread(r.ours)} ours, ${spread(r.browser)} 2D canvas` +
                (r.putSame ? "" : "; OUR CANVAS DOES NOT SHOW THE BITMAP"),
          drawn: r.putSame && r.black > 0 && r.oursDark === r.black && r.browserDark > 0,
        });
      }
    }
    const putMs = await page.evaluate((s, m) => globalThis.benchPut(s, m), samples, minMs);
    rows[0].note += `; of each pass of ours, ${ms(putMs)} are the bitmap made RGBA and put on the canvas`;
    await page.close();
    if (problems.length > 0) throw new Error(`the canvas page failed: ${problems.join("; ")}`);
    return rows;
  });
}

// Installed before the page's own scripts, the same in both pages: at each
// animation frame it looks for a canvas whose middle pixel is opaque white.
// That frame's rendering runs after its animation callbacks; a task posted
// from there runs once it is done, and takes the time (from the navigation's
// start, performance's time origin).
// It also notes when a WebAssembly module was instantiated and when a
// canvas first was in the document, which tell where the time went.
function surfaceObserver() {
  globalThis.benchMarks = {};
  const mark = (name) => {
    if (globalThis.benchMarks[name] === undefined) globalThis.benchMarks[name] = performance.now();
  };
  for (const name of ["instantiate", "instantiateStreaming"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = function(...args) {
      const result = original.apply(this, args);
      result.then(() => mark("module"), () => {});
      return result;
    };
  }
  new MutationObserver(() => document.querySelector("canvas") && mark("canvas"))
      .observe(document, {childList: true, subtree: true});
  // Once test() holds at an animation frame: the time that frame is done, as
  // benchTimes[name].
  globalThis.benchTimes = {};
  globalThis.benchWhen = (name, test) => {
    const check = () => {
      if (!test()) {
        requestAnimationFrame(check);
        return;
      }
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        globalThis.benchTimes[name] = performance.now();
      };
      channel.port2.postMessage(0);
    };
    requestAnimationFrame(check);
  };
  const frame = () => {
    const canvas = document.querySelector("canvas");
    if (canvas && canvas.width >= 600) {
      const pixel = canvas.getContext("2d").getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
      if (pixel[0] === 255 && pixel[1] === 255 && pixel[2] === 255 && pixel[3] === 255) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          globalThis.benchSurfacePainted = performance.now();
        };
        channel.port2.postMessage(0);
        return;
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function paintTimes(page) {
  await waitInPage(page, () => globalThis.benchSurfacePainted !== undefined, "a frame with a white canvas");
  return page.evaluate(() => {
    const contentful = performance.getEntriesByName("first-contentful-paint")[0];
    const marks = globalThis.benchMarks;
    return {surface: globalThis.benchSurfacePainted, contentful: contentful ? contentful.startTime : NaN,
            module: marks.module ?? NaN, canvas: marks.canvas ?? NaN};
  });
}

// A first visit in a fresh context (no cache, no service worker), then a
// reload in it once the site's service worker is active.
async function visit(browser, url, serviceWorker) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const problems = watch(page);
    await page.evaluateOnNewDocument(surfaceObserver);
    await page.goto(url, {waitUntil: "load", timeout: session.scaled(30000)});
    const first = await paintTimes(page);
    if (serviceWorker) {
      await waitInPage(page, async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration !== undefined && registration.active !== null;
      }, "the site's service worker to be active");
    }
    await page.reload({waitUntil: "load", timeout: session.scaled(30000)});
    const again = await paintTimes(page);
    if (serviceWorker) {
      const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
      if (!controlled) problems.push("the reloaded site is not under its service worker");
    }
    if (problems.length > 0) throw new Error(`${url}: ${problems.join("; ")}`);
    return {first, again};
  } finally {
    await context.close();
  }
}

// One visit in a fresh context in which act(page) runs as soon as the page's
// first field is shown, the navigation still under way; the time at which
// benchTimes[name] was taken.
async function early(browser, url, name, act) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const problems = watch(page);
    await page.evaluateOnNewDocument(surfaceObserver);
    const navigation = page.goto(url, {waitUntil: "load", timeout: session.scaled(30000)});
    await page.waitForSelector("main input[type=text]", {timeout: session.scaled(30000)});
    // Once the field has been on the screen: a user acts on what is shown,
    // and the page's first focus (autofocus) has gone by then.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    await act(page);
    await waitInPage(page, (n) => globalThis.benchTimes[n] !== undefined, name, name);
    await navigation;
    const time = await page.evaluate((n) => globalThis.benchTimes[n], name);
    if (problems.length > 0) throw new Error(`${url}: ${problems.join("; ")}`);
    return time;
  } finally {
    await context.close();
  }
}

// A character typed into the first field, as early as the field is there.
async function typeEarly(page) {
  await page.evaluate(() => globalThis.benchWhen("typed", () => document.querySelector("main input[type=text]")
                                                                     .value.includes("7")));
  await page.type("main input[type=text]", "7");
}

// Valid fields and a press of "zeichnen", as early as they are there; the
// time the figure's first black pixels show on the surface.
async function drawEarly(page) {
  await page.waitForSelector("main button", {timeout: session.scaled(30000)});
  await page.evaluate(() => {
    const fields = document.querySelectorAll("main input[type=text]");
    ["100", "120", "60", ""].forEach((value, i) => {
      fields[i].value = value;
    });
    globalThis.benchWhen("drawn", () => {
      const canvas = document.querySelector("canvas");
      if (!canvas || canvas.width < 600) return false;
      const context = canvas.getContext("2d");
      for (let y = 0; y < canvas.height; y += 4) {
        const row = context.getImageData(0, y, canvas.width, 1).data;
        for (let i = 0; i < row.length; i += 4) if (row[i] === 0 && row[i + 3] === 255) return true;
      }
      return false;
    });
    [...document.querySelectorAll("main button")].find((b) => b.textContent === "zeichnen").click();
  });
}

// The program's figure drawn after the earliest press, against the static
// page's first paint: the static page draws nothing.
function drawnRow(ours, peer) {
  return {
    name: "zeichnen pressed at once, drawn", ours: ms(median(ours)), peer: `${ms(median(peer))} static paint`,
    oursMs: median(ours), peerMs: median(peer), info: true, drawn: ours.every(Number.isFinite),
    note: "navigation to the frame with the figure's first black pixels, the fields set and \"zeichnen\" pressed " +
          `as soon as they are there, fresh context; peer: the static page's first paint; samples ${spread(ours)}`,
  };
}

async function paintRows(browser) {
  return withServer(args.site, (siteUrl) => withServer(args.static, async (staticUrl) => {
    const samples = paintSamples;
    const site = [];
    const hand = [];
    for (let s = 0; s < samples; ++s) {
      site.push(await visit(browser, siteUrl, true));
      hand.push(await visit(browser, staticUrl, false));
      site[s].typed = await early(browser, siteUrl, "typed", typeEarly);
      hand[s].typed = await early(browser, staticUrl, "typed", typeEarly);
      site[s].drawn = await early(browser, siteUrl, "drawn", drawEarly);
    }
    // Paint timing may leave out an entry (seen on return visits): such samples are counted apart.
    const row = (name, pick, info, what, goal = kPaintGoal) => {
      const ours = site.map(pick).filter(Number.isFinite);
      const peer = hand.map(pick).filter(Number.isFinite);
      const missing = 2 * samples - ours.length - peer.length;
      if (ours.length === 0 || peer.length === 0) {
        return {name, ours: "-", peer: "-", oursMs: NaN, peerMs: NaN, info: true, drawn: info,
                note: `${what}: no entry on one side`};
      }
      return {
        name, ours: ms(median(ours)), peer: `${ms(median(peer))} static page`, oursMs: median(ours),
        peerMs: median(peer), goal: `<= ${goal.toFixed(2)}`, goalValue: goal, info,
        note: `${what}; samples ${spread(ours)} site, ${spread(peer)} static page` +
              (missing > 0 ? `; ${missing} samples without an entry` : ""),
        drawn: info || missing === 0,
      };
    };
    const at = (visits, pick) => {
      const values = visits.map(pick).filter(Number.isFinite);
      return values.length > 0 ? `at ${ms(median(values))}` : "not before the frame";
    };
    const steps = (visit) => `site: module instantiated ${at(site, (v) => v[visit].module)}, canvas in the ` +
        `document ${at(site, (v) => v[visit].canvas)}; static page: canvas in the document ` +
        `${at(hand, (v) => v[visit].canvas)}`;
    return [
      row("first paint of the surface, first visit", (v) => v.first.surface, false,
          `navigation to the frame with the white surface, fresh context (${steps("first")})`),
      row("first paint of the surface, return visit", (v) => v.again.surface, false,
          `the same after a reload, the site from its service worker (${steps("again")})`),
      row("a typed character shown, first visit", (v) => v.typed, false,
          "navigation to the frame that shows a 7 typed into the first field as soon as it is there, fresh context",
          kTypedGoal),
      drawnRow(site.map((v) => v.drawn), hand.map((v) => v.first.surface)),
      row("first contentful paint, first visit", (v) => v.first.contentful, true, "paint timing's entry"),
      row("first contentful paint, return visit", (v) => v.again.contentful, true, "paint timing's entry"),
    ];
  }));
}

function loadAverage() {
  return fs.readFileSync("/proc/loadavg", "utf8").split(" ")[0];
}

async function main() {
  fs.mkdirSync(args.workdir, {recursive: true});
  const loadBefore = loadAverage();
  const {browser} = await session.openBrowser(args, "(several)");
  let rows = [];
  try {
    if (!args.only || args.only === "canvas") rows = rows.concat(await canvasRows(browser));
    if (!args.only || args.only === "paint") rows = rows.concat(await paintRows(browser));
  } finally {
    await browser.close();
  }
  const load = `${loadBefore} at the start, ${loadAverage()} at the end`;
  console.log(`\nbrowser rows: medians of ${smoke ? "1 sample" : `15 samples per side (${paintSamples} for the paints)`}, taken in turns; ` +
              `ratio = ours / peer; load average ${load}${smoke ? " (smoke run: timings mean nothing)" : ""}\n`);
  printTable(rows);
  const undrawn = rows.filter((r) => !r.drawn);
  for (const r of undrawn) console.log(`FAIL ${r.name}: not drawn as it should be`);
  if (undrawn.length > 0) process.exitCode = 1;
}

main().catch((error) => {
  console.log(`FAIL ${error.stack || error}`);
  process.exitCode = 1;
});
