// What the browser tests share: the site's server, a headless Debian browser
// driven by puppeteer-core, the page's problems (console errors, uncaught
// exceptions, failed requests, policy violations) and the checks' tally.
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

// Every bound here is for a quiet machine, scaled (time_scale.js).
const {scaled, seconds, sleep, waitFor} = require("./time_scale");

function options(required) {
  const args = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i].replace(/^--/, "");
    args[name] = i + 1 < argv.length && !argv[i + 1].startsWith("--") ? argv[++i] : true;
  }
  for (const name of required) {
    if (!args[name]) throw new Error(`--${name} is missing`);
  }
  return args;
}

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`${name} is not on PATH`);
}

// Resolves with the server's address once it has said it listens; port 0
// takes a free one. extra: more of the server's options.
function startServer(script, site, port, extra = []) {
  const server = childProcess.spawn("/usr/bin/python3", [script, site, String(port), ...extra],
                                    {stdio: ["ignore", "pipe", "pipe"]});
  server.stderr.on("data", () => {});  // its request log
  const address = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start within ${seconds(10000)}`)), scaled(10000));
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    server.on("exit", (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return {server, address};
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.on("exit", () => resolve());
    server.kill("SIGTERM");
  });
}

const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok  " : "FAIL"} ${what}`);
  if (!condition) failures.push(what);
  return condition;
}

// Runs the test's main function; the exit code says whether every check
// held and nothing was thrown.
function runMain(main) {
  main().then(
      () => {
        if (failures.length > 0) {
          console.log(`${failures.length} checks failed`);
          process.exitCode = 1;
        }
      },
      (error) => {
        console.log(`FAIL ${error.stack || error}`);
        process.exitCode = 1;
      });
}

async function closeAll(browser, server) {
  if (browser) await browser.close();
  await stopServer(server);
}

// Firefox with a touch screen (args.touch): puppeteer's hasTouch is not
// taken by firefox-esr's WebDriver BiDi, these preferences are. Its phone
// viewport (dom.meta-viewport.enabled) ends the headless browser.
const TOUCH_SCREEN = {
  "dom.w3c_touch_events.legacy_apis.enabled": true,
  "dom.maxtouchpoints.testing.value": 5,
};

// A fresh profile each time, in the tests' temporary folder (TMPDIR: the
// build's tmp/), removed once the browser has exited.
async function launch(puppeteer, args) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `profile-${args.browser}-`));
  // Retried: a helper process of the browser may still be writing as it ends.
  const remove = () => fs.rmSync(userDataDir, {recursive: true, force: true, maxRetries: 5});
  try {
    const browser = await start(puppeteer, args, userDataDir);
    browser.process().once("exit", remove);
    return browser;
  } catch (error) {
    remove();
    throw error;
  }
}

async function start(puppeteer, args, userDataDir) {
  if (args.browser === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      timeout: scaled(30000),
      protocolTimeout: scaled(180000),
      executablePath: onPath("firefox-esr"),
      headless: true,
      userDataDir,
      extraPrefsFirefox: {
        // Nothing from the network but the test's own server.
        "app.update.enabled": false,
        "browser.safebrowsing.malware.enabled": false,
        "browser.safebrowsing.phishing.enabled": false,
        "network.captive-portal-service.enabled": false,
        "network.connectivity-service.enabled": false,
        ...(args.touch ? TOUCH_SCREEN : {}),
      },
    });
  }
  const flags = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({executablePath: onPath("chromium"), headless: true, userDataDir, args: flags,
                          timeout: scaled(30000), protocolTimeout: scaled(180000)});
}

// Every console error, uncaught exception, failed request and policy
// violation of the page, as text; the violations are read with violations().
async function watch(page) {
  // Installed before the page's own scripts; the policy does not cover it.
  await page.evaluateOnNewDocument(() => {
    globalThis.zeichnenTestViolations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      globalThis.zeichnenTestViolations.push(`${event.violatedDirective}: ${event.blockedURI || "inline"}`);
    });
  });
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

// A node of the accessibility tree as the browser gives it to screen readers
// (chromium), with its name and description; puppeteer reads Firefox's tree
// only for the role and name queries, so there it is null.
async function accessible(page, browser, roles) {
  if (browser === "firefox") return null;
  const tree = await page.accessibility.snapshot();
  const find = (node) => roles.includes(node.role) ? node : (node.children || []).map(find).find(Boolean);
  return find(tree) || {name: `no ${roles[0]} in the accessibility tree`, description: ""};
}

async function violations(page) {
  return page.evaluate(() => globalThis.zeichnenTestViolations || []);
}

// The browser (--browser, puppeteer-core from --modules) with one page whose
// problems are watched.
async function openBrowser(args, url) {
  const puppeteer = require(require.resolve("puppeteer-core", {paths: [args.modules]}));
  const browser = await launch(puppeteer, args);
  console.log(`${args.browser}: ${await browser.version()}, site at ${url}`);
  const page = await browser.newPage();
  const problems = await watch(page);
  return {browser, page, problems};
}

// Serves the site (--site) and opens a page in the browser, then runs
// body(page, url, stopServer); the page must have had no problem.
async function inBrowser(args, body) {
  fs.mkdirSync(args.workdir, {recursive: true});
  const {server, address} = startServer(args.server, args.site, 0);
  let browser;
  try {
    const url = await address;
    const opened = await openBrowser(args, url);
    browser = opened.browser;
    await body(opened.page, url, () => stopServer(server));
    check(opened.problems.length === 0, `no errors ${JSON.stringify(opened.problems)}`);
    const seen = await violations(opened.page);
    check(seen.length === 0, `no policy violations ${JSON.stringify(seen)}`);
  } finally {
    await closeAll(browser, server);
  }
}

module.exports = {scaled, seconds, sleep, waitFor, options, startServer, stopServer, check, runMain, closeAll,
                  openBrowser, violations, inBrowser, accessible};
