// The built site in a headless browser (Debian's chromium or firefox-esr,
// driven by puppeteer-core): it loads under its Content-Security-Policy
// without a console error or a policy violation, its manifest and icons are
// what an installable app needs, the service worker takes the page over and
// keeps every file, and with the server stopped the page still opens; a new
// build served afterwards replaces the old cache. With --probe the site
// carries the probe (probe/WebProbe.cpp) as its program, which must run to its
// end on every visit; without it, the program's form must be the page's one
// content on every visit. Before the program runs, the page shows no text.
//
// usage: node site_test.js --browser chromium|firefox --site DIR --server serve_site.py
//                          --sw-script ServiceWorker.cmake --sw-template sw.js.in --cmake CMAKE
//                          --modules NODE_MODULES_DIR --workdir DIR [--probe | --update-host none|year]
"use strict";

const childProcess = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");

const {scaled, seconds, options, startServer, stopServer, check, runMain, closeAll, openBrowser, violations} =
  require("./browser_session");

// True when nothing answers at the address any more.
function refused(address) {
  return new Promise((resolve) => {
    const request = http.get(address, (response) => {
      response.resume();
      resolve(false);
    });
    request.on("error", () => resolve(true));
    request.setTimeout(scaled(5000), () => request.destroy());
  });
}

// The next build of the site: one file changed, and the service worker made
// anew by the build's own script, from the files its old one lists.
function nextBuild(args, site) {
  fs.appendFileSync(path.join(site, "shell.css"), "/* the next build */\n");
  const sw = path.join(site, "sw.js");
  const listed = JSON.parse(/const FILES = (\[.*\]);/.exec(fs.readFileSync(sw, "utf8"))[1]);
  const files = listed.filter((file) => file !== "./").join(",");
  childProcess.execFileSync(args.cmake, [`-DSITE=${site}`, `-DFILES=${files}`, `-DTEMPLATE=${args["sw-template"]}`,
                                         `-DSW=${sw}`, "-P", args["sw-script"]]);
}

function cacheName(site) {
  return /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1];
}

// The registration's workers by their states, and the caches.
async function workers(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (worker) => (worker ? worker.state : "none");
    return registration === undefined ? "no registration" :
        `installing ${state(registration.installing)}, waiting ${state(registration.waiting)}, ` +
        `active ${state(registration.active)}, caches ${await caches.keys()}`;
  });
}

// Whether the worker of the build with the cache is the active one within
// 20 s: its cache is there and no other worker is being installed.
async function newWorkerActive(page, cache) {
  const start = Date.now();
  try {
    await page.waitForFunction(async (name) => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration !== undefined && registration.active !== null && registration.installing === null &&
             registration.waiting === null && (await caches.has(name));
    }, {timeout: scaled(20000), polling: 200}, cache);
    console.log(`     (after ${Date.now() - start} ms)`);
    return true;
  } catch {
    console.log(`     (the workers then: ${await workers(page)})`);
    return false;
  }
}

// Build number n of the site in SITE: the files of FROM, each marked with n
// where the page can read which build it runs (the page, its style, its
// script, the loader, the module), and the service worker made anew for
// them. Their times are days ago, so that a browser that keeps files by
// their age keeps these.
function markedBuild(args, from, site, n) {
  fs.rmSync(site, {recursive: true, force: true});
  fs.cpSync(from, site, {recursive: true});
  const mark = `b${n}`;
  const file = (name) => path.join(site, name);
  fs.appendFileSync(file("shell.css"), `:root { --zeichnen-test-build: ${mark}; }\n`);
  // The page names its style by the style's hash, as the build does.
  const style = crypto.createHash("sha256").update(fs.readFileSync(file("shell.css"))).digest("hex").slice(0, 16);
  const html = fs.readFileSync(file("index.html"), "utf8");
  fs.writeFileSync(file("index.html"),
                   html.replace("<head>", `<head>\n<meta name="zeichnen-test-build" content="${mark}">`)
                       .replace(/"shell\.css\?[0-9a-f]+"/, `"shell.css?${style}"`));
  fs.appendFileSync(file("shell.js"), `globalThis.zeichnenTestShell = "${mark}";\n`);
  fs.appendFileSync(file("zeichnen.js"), `\nglobalThis.zeichnenTestLoader = "${mark}";\n`);
  // A custom section at the module's end, which the module's code ignores.
  const name = Buffer.from("zeichnen-test-build");
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(mark)]);
  fs.appendFileSync(file("zeichnen.wasm"), Buffer.concat([Buffer.from([0, payload.length]), payload]));
  const listed = JSON.parse(/const FILES = (\[.*\]);/.exec(fs.readFileSync(file("sw.js"), "utf8"))[1]);
  childProcess.execFileSync(args.cmake, [`-DSITE=${site}`, `-DFILES=${listed.filter((f) => f !== "./").join(",")}`,
                                         `-DTEMPLATE=${args["sw-template"]}`, `-DSW=${file("sw.js")}`, "-P",
                                         args["sw-script"]]);
  const then = new Date(Date.now() - (3 - n) * 24 * 3600 * 1000);
  for (const entry of fs.readdirSync(site, {recursive: true})) fs.utimesSync(file(entry), then, then);
  return cacheName(site);
}

// Installed in every page before its scripts: the module's build as the
// loader fetches it; with #hold in the address that fetch waits until
// zeichnenTestRelease() is called, as a page that is still loading when
// another page's update comes.
async function watchModule(page) {
  await page.evaluateOnNewDocument(() => {
    const original = globalThis.fetch;
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    globalThis.zeichnenTestRelease = release;
    globalThis.fetch = async function(input, init) {
      if (!String(input instanceof Request ? input.url : input).endsWith("zeichnen.wasm")) {
        return original.call(this, input, init);
      }
      if (location.hash === "#hold") {
        globalThis.zeichnenTestHeld = true;
        await released;
      }
      const answer = await original.call(this, input, init);
      const bytes = new Uint8Array(await answer.clone().arrayBuffer());
      const end = new TextDecoder("latin1").decode(bytes.subarray(Math.max(0, bytes.length - 40)));
      const match = /zeichnen-test-build(b\d+)$/.exec(end);
      globalThis.zeichnenTestModule = match ? match[1] : "unmarked";
      return answer;
    };
  });
}

// Installed in every page before its scripts: which script asked for the
// module, and how it was compiled. It is to be asked for by shell.js (which
// takes the page's preload) and compiled while it streams in.
async function watchStreaming(page) {
  await page.evaluateOnNewDocument(() => {
    const seen = {askedBy: [], compiled: []};
    globalThis.zeichnenTestStreaming = seen;
    const original = globalThis.fetch;
    globalThis.fetch = function(input, init) {
      if (String(input instanceof Request ? input.url : input).endsWith("zeichnen.wasm")) {
        // The caller's file, from the stack: shell.js asks from a callback.
        const caller = /https?:\/\/[^\s()]*?(\/[\w.-]+\.js):\d/.exec(new Error().stack || "");
        seen.askedBy.push(caller ? caller[1] : "no script");
      }
      return original.call(this, input, init);
    };
    for (const name of ["instantiateStreaming", "compileStreaming", "instantiate", "compile"]) {
      const call = WebAssembly[name];
      WebAssembly[name] = function(...args) {
        seen.compiled.push(name);
        return call.apply(this, args);
      };
    }
  });
}

// Installed in every page before its scripts: how many turns the page gets
// while the program starts, from the runtime's start until the program takes
// the page's window over (and with it the presses noted before): a chain of
// tasks, each queued by the one before, counted until then.
async function watchStart(page) {
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("DOMContentLoaded", () => {
      if (typeof Module === "undefined" || typeof zeichnenTakeEarly !== "function") return;
      const seen = {turns: 0, taken: null};
      globalThis.zeichnenTestStart = seen;
      const take = zeichnenTakeEarly;
      zeichnenTakeEarly = () => {
        if (seen.taken === null) seen.taken = seen.turns;
        return take();
      };
      const turn = () => {
        if (seen.taken !== null) return;
        ++seen.turns;
        setTimeout(turn, 0);
      };
      Module.onRuntimeInitialized = () => setTimeout(turn, 0);
    }, true);
  });
}

async function checkStreaming(page, when) {
  // The instantiation comes with the program's start, which may wait for the page.
  await page.waitForFunction(() => globalThis.zeichnenTestStreaming.compiled.length >= 2, {timeout: scaled(20000)})
      .catch(() => {});
  const seen = await page.evaluate(() => globalThis.zeichnenTestStreaming);
  check(seen.askedBy.length === 1 && seen.askedBy[0] === "/shell.js",
        `${when}: shell.js asks for the module, not the loader (${JSON.stringify(seen.askedBy)})`);
  // Compiled from the response as it streams in, from the first moment;
  // the loader then only instantiates the compiled module.
  check(JSON.stringify(seen.compiled) === JSON.stringify(["compileStreaming", "instantiate"]),
        `${when}: the module is compiled as it streams in (${JSON.stringify(seen.compiled)})`);
}

// The build of each file the page runs, once the program's form is shown;
// "mixed" when they differ. The page is brought to the front first: a tab
// behind another gets no animation frames, and the form waits for one.
async function runningBuild(page) {
  await page.bringToFront();
  const shown = await programShown(page);
  const marks = await page.evaluate(() => {
    const meta = document.querySelector('meta[name="zeichnen-test-build"]');
    return {
      page: meta ? meta.content : "unmarked",
      style: getComputedStyle(document.documentElement).getPropertyValue("--zeichnen-test-build").trim(),
      script: globalThis.zeichnenTestShell,
      loader: globalThis.zeichnenTestLoader,
      module: globalThis.zeichnenTestModule,
    };
  });
  const builds = new Set(Object.values(marks));
  return {shown, marks, build: builds.size === 1 ? [...builds][0] : "mixed"};
}

// Two builds served one after the other on a host that sends the cache
// headers of --update-host (none: as a plain static host, year: a year).
// Page A reloads, page B is opened and held before it fetches the module;
// the second build comes, A's next load finds it and its worker takes over
// while B still loads. No load may run files of two builds; B finishes with
// the first build, and the second build is in use from the second load on,
// also offline.
async function updates(args) {
  fs.mkdirSync(args.workdir, {recursive: true});
  const site = path.join(args.workdir, "site");
  const first = markedBuild(args, args.site, site, 1);
  const {server, address} = startServer(args.server, site, 0, ["--cache", args["update-host"]]);
  let browser;
  try {
    const url = await address;
    const opened = await openBrowser(args, url);
    browser = opened.browser;
    const a = opened.page;
    const b = await browser.newPage();
    for (const page of [a, b]) await watchModule(page);
    const expect = async (page, what, want) => {
      const running = await runningBuild(page);
      check(running.shown && running.build === want, `${what}: build ${want} runs; ${JSON.stringify(running)}`);
    };

    await a.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    await expect(a, "the first visit", "b1");
    check(await newWorkerActive(a, first), `within ${seconds(20000)} the first build's worker is active`);
    await a.reload({waitUntil: "load", timeout: scaled(30000)});
    await expect(a, "the first build from the worker", "b1");

    await b.goto(`${url}#hold`, {waitUntil: "load", timeout: scaled(30000)});
    let held = false;
    try {
      await b.waitForFunction(() => globalThis.zeichnenTestHeld === true, {timeout: scaled(20000)});
      held = true;
    } catch {
      // said below
    }
    check(held, "page B is held before it fetches the module");
    // The update checks that the loads so far made (the browser's own, after
    // a navigation) are over: a check that fetched the worker before the
    // second build came would take in A's next one, and so would find it only
    // on the load after that.
    await b.evaluate(async () => {
      await (await navigator.serviceWorker.getRegistration()).update();
    });

    const second = markedBuild(args, args.site, site, 2);
    await a.reload({waitUntil: "load", timeout: scaled(30000)});
    const firstLoad = await runningBuild(a);
    check(firstLoad.shown && firstLoad.build !== "mixed",
          `the first load after the second build runs one build: ${JSON.stringify(firstLoad)}`);
    check(await newWorkerActive(a, second), `within ${seconds(20000)} of that load the second build's worker is active`);

    await b.evaluate(() => globalThis.zeichnenTestRelease());
    await expect(b, "page B, opened before the second build and held while its worker took over", "b1");

    await a.reload({waitUntil: "load", timeout: scaled(30000)});
    await expect(a, `on a host with cache headers "${args["update-host"]}", the second load after the second build`,
                 "b2");
    await b.goto(`${url}?again`, {waitUntil: "load", timeout: scaled(30000)});
    await expect(b, "page B opened again", "b2");
    let names = [];
    try {
      await a.waitForFunction(async (name) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === name;
      }, {timeout: scaled(20000), polling: 200}, second);
    } catch {
      // said below
    }
    names = await a.evaluate(() => caches.keys());
    check(names.length === 1 && names[0] === second,
          `once no page has the first build, only the second's cache ${second}; the caches are ${names}`);
    // All of it from that cache, none from the network.
    await stopServer(server);
    await a.reload({waitUntil: "load", timeout: scaled(30000)});
    await expect(a, "offline after the update", "b2");
    check(opened.problems.length === 0, `no errors in page A ${JSON.stringify(opened.problems)}`);
  } finally {
    await closeAll(browser, server);
  }
}

// What the probe writes once it has gone through every step.
const kProbeSteps = "thrown, resumed 7, caught again: thrown";

async function probeSteps(page) {
  try {
    await page.waitForFunction(() => document.documentElement.hasAttribute("data-probe"), {timeout: scaled(20000)});
  } catch {
    return `nothing within ${seconds(20000)}`;
  }
  return page.evaluate(() => document.documentElement.getAttribute("data-probe"));
}

// The program's form, the one thing in the page's place for it once it runs.
async function programShown(page) {
  try {
    await page.waitForFunction(() => document.querySelector('main canvas[role="img"][aria-label="Zeichenfläche"]'),
                               {timeout: scaled(20000)});
    return page.evaluate(() => document.querySelector("main").children.length === 1);
  } catch {
    return false;
  }
}

// The page's text once it is parsed, before its scripts run: what a browser
// may paint before the program's form (Firefox does on every load).
async function textBeforeScripts(page) {
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("readystatechange", () => {
      if (document.readyState === "interactive") globalThis.zeichnenTestParsedText = document.body.textContent;
    });
  });
}

// Nothing but the program's own texts before it runs: the probe's page is
// blank, the program's shows its window, with the texts it has running.
async function expectTextBefore(page, args, what, parsed) {
  const want = args.probe ? "" : (await page.evaluate(() => document.body.textContent)).trim();
  check(parsed !== undefined && parsed.trim() === want,
        `${what}before it runs, the page's text is ${JSON.stringify(want)}: ${JSON.stringify(parsed)}`);
}

async function shell(page) {
  return page.evaluate(() => ({
    title: document.title,
    parsedText: globalThis.zeichnenTestParsedText,
    scripts: [...document.scripts].map((script) => (script.src ? new URL(script.src).pathname : "inline")),
  }));
}

async function main() {
  const args = options(["browser", "site", "server", "sw-script", "sw-template", "cmake", "modules", "workdir"]);
  if (args["update-host"]) return updates(args);
  fs.mkdirSync(args.workdir, {recursive: true});
  // A copy, which the update below changes.
  const site = path.join(args.workdir, "site");
  fs.rmSync(site, {recursive: true, force: true});
  fs.cpSync(args.site, site, {recursive: true});
  let {server, address} = startServer(args.server, site, 0);
  let browser;
  try {
    const url = await address;
    const opened = await openBrowser(args, url);
    browser = opened.browser;
    const {page, problems} = opened;
    await textBeforeScripts(page);
    await watchStreaming(page);
    await watchStart(page);
    const types = {};
    page.on("response", (response) => {
      types[new URL(response.url()).pathname] = response.headers()["content-type"];
    });
    // The page's own requests for the module; the service worker's are not the page's.
    let moduleRequests = 0;
    page.on("request", (request) => {
      if (request.frame() && new URL(request.url()).pathname === "/zeichnen.wasm") ++moduleRequests;
    });

    const response = await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    check(response.status() === 200, `the page answers 200 (${response.status()})`);
    const policy = response.headers()["content-security-policy"] || "";
    check(policy === "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", `the policy header: ${policy}`);
    const first = await shell(page);
    check(first.title === "Zeichenfläche", `title "${first.title}"`);
    check(first.scripts.length > 0 && first.scripts.every((s) => s !== "inline"),
          `every script comes from a file: ${first.scripts.join(", ")}`);
    if (args.probe) {
      const steps = await probeSteps(page);
      check(steps === kProbeSteps, `the probe ran: "${steps}"`);
    } else {
      check(await programShown(page), "the program's form is the page's content");
      // The form's making, its show's measuring and its taking the window
      // over each a task of its own: a key or a frame waits for one of them;
      // the start comes once the window has stood a while untouched.
      await page.waitForFunction(() => globalThis.zeichnenTestStart && globalThis.zeichnenTestStart.taken !== null,
                                 {timeout: scaled(20000)}).catch(() => {});
      const start = await page.evaluate(() => globalThis.zeichnenTestStart);
      check(start && start.taken >= 2, `the page gets its turns while the program starts (${JSON.stringify(start)})`);
    }
    await expectTextBefore(page, args, "", first.parsedText);
    // The type that lets the loader compile the module while it streams in.
    check(types["/zeichnen.wasm"] === "application/wasm", `zeichnen.wasm as ${types["/zeichnen.wasm"]}`);
    await checkStreaming(page, "online");
    // Asked for once: the page's preload is the response that shell.js compiles.
    check(moduleRequests === 1, `the page asks for the module once (${moduleRequests} requests)`);

    // The manifest as the page links it, with its type, and each icon at its size.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const answer = await fetch(link.href);
      const data = await answer.json();
      const icons = [];
      for (const icon of data.icons) {
        const image = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
        icons.push({sizes: icon.sizes, type: icon.type, actual: `${image.width}x${image.height}`});
      }
      return {type: answer.headers.get("content-type"), data, icons};
    });
    check(manifest.type === "application/manifest+json", `manifest type ${manifest.type}`);
    check(manifest.data.name === "Zeichnen" && manifest.data.display === "standalone",
          `manifest name "${manifest.data.name}", display ${manifest.data.display}`);
    for (const icon of manifest.icons) {
      check(icon.type === "image/png" && icon.actual === icon.sizes, `icon ${icon.sizes} is ${icon.actual}`);
    }
    for (const size of ["192x192", "512x512"]) {
      check(manifest.icons.some((icon) => icon.sizes === size), `an icon of ${size}`);
    }
    if (args.browser === "chromium") {
      // What Chromium itself makes of the manifest, and whether it offers to install the app.
      const session = await page.createCDPSession();
      const parsed = await session.send("Page.getAppManifest");
      check(parsed.errors.length === 0, `Chromium reads the manifest without errors ${JSON.stringify(parsed.errors)}`);
      const installable = await session.send("Page.getInstallabilityErrors");
      check(installable.installabilityErrors.length === 0,
            `installable: ${JSON.stringify(installable.installabilityErrors)}`);
    }

    // The service worker controls the page and holds every file it lists.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: scaled(20000)});
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const entries = [];
      for (const name of names) {
        for (const request of await (await caches.open(name)).keys()) entries.push(new URL(request.url).pathname);
      }
      return {names, entries};
    });
    check(cached.names.length === 1 && cached.names[0].startsWith("zeichnen-"), `one cache: ${cached.names}`);
    const wanted = ["/", "/index.html", "/shell.css", "/shell.js", "/manifest.webmanifest", "/zeichnen.js",
                    "/zeichnen.wasm"];
    check(wanted.every((file) => cached.entries.includes(file)), `cached: ${cached.entries.join(" ")}`);

    check(problems.length === 0, `no errors on the first visit ${JSON.stringify(problems)}`);
    const seen = await violations(page);
    check(seen.length === 0, `no policy violations ${JSON.stringify(seen)}`);

    // Offline: the server gone, the page reloaded from the service worker's cache.
    await stopServer(server);
    check(await refused(url), "the server is stopped");
    problems.length = 0;
    const again = await page.reload({waitUntil: "load", timeout: scaled(30000)});
    // puppeteer's WebDriver BiDi side (Firefox) does not tell where a response came from.
    const fromWorker = args.browser === "firefox" || (again !== null && again.fromServiceWorker());
    check(again !== null && again.ok() && fromWorker,
          `the page opens offline, from the service worker (${again ? again.status() : "no response"})`);
    const offline = await shell(page);
    check(offline.title === "Zeichenfläche", `offline: title "${offline.title}"`);
    if (args.probe) {
      const steps = await probeSteps(page);
      check(steps === kProbeSteps, `offline, the probe ran: "${steps}"`);
    } else {
      check(await programShown(page), "offline, the program's form is shown");
    }
    await checkStreaming(page, "offline");
    await expectTextBefore(page, args, "offline: ", offline.parsedText);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: scaled(20000)});
    check(problems.length === 0, `no errors offline ${JSON.stringify(problems)}`);
    const seenOffline = await violations(page);
    check(seenOffline.length === 0, `no policy violations offline ${JSON.stringify(seenOffline)}`);

    // The next build on the same address: the page's next load finds the new
    // service worker, which takes over and leaves only its own cache.
    const oldCache = cacheName(site);
    nextBuild(args, site);
    const newCache = cacheName(site);
    check(newCache !== oldCache, `the next build's cache has a new name: ${newCache}`);
    ({server, address} = startServer(args.server, site, new URL(url).port));
    await address;
    // The page opened then still has the old build; the next load has the
    // new one, and the old build's cache goes once no page uses it.
    problems.length = 0;
    await page.reload({waitUntil: "load", timeout: scaled(30000)});
    check(await newWorkerActive(page, newCache),
          `within ${seconds(20000)} of the reload after the next build, its worker is active`);
    await page.reload({waitUntil: "load", timeout: scaled(30000)});
    let names = [];
    try {
      await page.waitForFunction(async (name) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === name && navigator.serviceWorker.controller !== null;
      }, {timeout: scaled(20000), polling: 200}, newCache);
    } catch {
      // said below
    }
    names = await page.evaluate(() => caches.keys());
    check(names.length === 1 && names[0] === newCache,
          `within ${seconds(20000)} of the second load after the next build, only the cache ${newCache} and a ` +
          `controlling service worker; the caches are ${names}`);
    const css = await page.evaluate(() => fetch("shell.css").then((answer) => answer.text()));
    check(css.includes("the next build"), "the page gets the next build's files");
    if (args.probe) {
      const steps = await probeSteps(page);
      check(steps === kProbeSteps, `after the next build, the probe ran: "${steps}"`);
    } else {
      check(await programShown(page), "after the next build, the program's form is shown");
    }
    check(problems.length === 0, `no errors after the next build ${JSON.stringify(problems)}`);
  } finally {
    await closeAll(browser, server);
  }
}

runMain(main);
