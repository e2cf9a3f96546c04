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
//                          --modules NODE_MODULES_DIR --workdir DIR [--probe]
"use strict";

const childProcess = require("child_process");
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

async function shell(page) {
  return page.evaluate(() => ({
    title: document.title,
    parsedText: globalThis.zeichnenTestParsedText,
    scripts: [...document.scripts].map((script) => (script.src ? new URL(script.src).pathname : "inline")),
  }));
}

async function main() {
  const args = options(["browser", "site", "server", "sw-script", "sw-template", "cmake", "modules", "workdir"]);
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
    const types = {};
    page.on("response", (response) => {
      types[new URL(response.url()).pathname] = response.headers()["content-type"];
    });

    const response = await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    check(response.status() === 200, `the page answers 200 (${response.status()})`);
    const policy = response.headers()["content-security-policy"] || "";
    check(policy === "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", `the policy header: ${policy}`);
    const first = await shell(page);
    check(first.title === "Zeichenfläche", `title "${first.title}"`);
    // Nothing but the program's own texts: before it runs the page is blank.
    check(first.parsedText !== undefined && first.parsedText.trim() === "",
          `no text before the program runs: ${JSON.stringify(first.parsedText)}`);
    check(first.scripts.length > 0 && first.scripts.every((s) => s !== "inline"),
          `every script comes from a file: ${first.scripts.join(", ")}`);
    if (args.probe) {
      const steps = await probeSteps(page);
      check(steps === kProbeSteps, `the probe ran: "${steps}"`);
    } else {
      check(await programShown(page), "the program's form replaces the placeholder");
    }
    // The type that lets the loader compile the module while it streams in.
    check(types["/zeichnen.wasm"] === "application/wasm", `zeichnen.wasm as ${types["/zeichnen.wasm"]}`);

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
    check(offline.parsedText !== undefined && offline.parsedText.trim() === "",
          `offline: no text before the program runs: ${JSON.stringify(offline.parsedText)}`);
    if (args.probe) {
      const steps = await probeSteps(page);
      check(steps === kProbeSteps, `offline, the probe ran: "${steps}"`);
    } else {
      check(await programShown(page), "offline, the program's form is shown");
    }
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
    problems.length = 0;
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
          `within ${seconds(20000)} of the reload after the next build, only the cache ${newCache} and a controlling ` +
          `service worker; the caches are ${names}`);
    await page.reload({waitUntil: "load", timeout: scaled(30000)});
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
