// The calls from the program's module into JavaScript on the way to its first
// frame, counted in Debian's headless chromium: every import of the module
// wrapped as the page instantiates it, counted from then until the animation
// frame after the surface's first paint. Each crossing costs, and the way to
// the first frame is on every start; the exception trampolines (invoke_*)
// of the JavaScript exception handling are counted apart, they come with
// every call that may throw.
//
// usage: node calls_test.js --browser chromium --site DIR --server serve_site.py
//                           --modules NODE_MODULES_DIR --workdir DIR --bound N
"use strict";

const {scaled, check, inBrowser, options, runMain, waitFor} = require("./browser_session");

const args = options(["browser", "site", "server", "modules", "workdir", "bound"]);

// Before the page's own scripts: the module's imports wrapped, the counts
// taken in the frame after the surface was first painted.
function countCalls() {
  const counts = {};
  const wrap = (imports) => {
    // emscripten passes one object under two names.
    for (const space of new Set(Object.values(imports))) {
      for (const [name, value] of Object.entries(space)) {
        if (typeof value !== "function") continue;
        // The loader's own name: the module's are minified.
        const known = value.name || name;
        counts[known] = 0;
        space[name] = function (...rest) {
          if (!globalThis.zeichnenTestCalls) ++counts[known];
          return value.apply(this, rest);
        };
      }
    }
    return imports;
  };
  for (const name of ["instantiate", "instantiateStreaming"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = (source, imports) => original.call(WebAssembly, source, wrap(imports));
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
    if (!globalThis.zeichnenTestPainted) {
      globalThis.zeichnenTestPainted = true;
      requestAnimationFrame(() => { globalThis.zeichnenTestCalls = {...counts}; });
    }
    return put.apply(this, rest);
  };
}

async function main() {
  const bound = Number(args.bound);
  await inBrowser(args, async (page, url) => {
    await page.evaluateOnNewDocument(countCalls);
    await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    const counts = await waitFor(() => page.evaluate(() => globalThis.zeichnenTestCalls || null), (c) => c, 30000);
    if (!check(counts !== null, "the surface painted, and a frame after it")) return;
    const made = Object.entries(counts).filter(([, n]) => n > 0).sort((a, b) => b[1] - a[1]);
    const trampolines = made.filter(([name]) => name.startsWith("invoke_"));
    const others = made.filter(([name]) => !name.startsWith("invoke_"));
    const total = (list) => list.reduce((sum, [, n]) => sum + n, 0);
    console.log(`exception trampolines: ${total(trampolines)} calls of ${trampolines.length} imports`);
    console.log(`other calls: ${others.map(([name, n]) => `${name} ${n}`).join(", ")}`);
    check(Object.keys(counts).length > 0, "the module's imports were wrapped");
    check(total(others) <= bound, `${total(others)} calls into JavaScript but the trampolines, at most ${bound}`);
  });
}

runMain(main);
