// The page's own script, run before the program's loader: it makes the site
// work offline, compiles the module and prepares the module
// object that emscripten's loader (zeichnen.js, deferred after this file)
// picks up. Deferred, so that the body is read while it loads; the page's
// window is not rendered before it has run (blocking="render"), so that no
// press in it goes unheard. Firefox knows no blocking="render": there the
// window stays hidden until this script has run (shell.css).
"use strict";

// Presses before the program runs, which it carries out; then the listeners
// go (screen readers call their page clickable).
var zeichnenTakeEarly = (() => {
  let noted = [];
  const listeners = [["click", "button"], ["keydown", "button"], ["change", "input"]].map(([type, selector]) => {
    const listener = (event) => {
      const target = event.target.closest && event.target.closest(selector);
      if (!target || !target.closest("#zeichnen")) return;
      if (type === "keydown") {
        if (event.key !== "Enter" || event.isComposing) return;
        event.preventDefault();
      }
      noted.push({id: target.id, type: type === "keydown" ? "enter" : type});
    };
    document.addEventListener(type, listener, true);
    return [type, listener];
  });
  return () => {
    for (const [type, listener] of listeners) document.removeEventListener(type, listener, true);
    const taken = noted;
    noted = [];
    return taken;
  };
})();

// The window shown now that its presses are heard (shell.css). The field
// asking for the first focus gets it at the first frame if its autofocus
// passed while the window was hidden (Firefox), and nothing else has it.
document.documentElement.removeAttribute("data-zeichnen-unheard");
requestAnimationFrame(() => {
  const first = document.querySelector("#zeichnen [autofocus]");
  if (first && (document.activeElement === null || document.activeElement === document.body)) first.focus();
});

// The surface white until the program paints it; the body is read by now.
(() => {
  const surface = document.querySelector("#zeichnen canvas");
  if (!surface) return;
  const context = surface.getContext("2d");
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, surface.width, surface.height);
})();

// The program's files lie next to the page, whatever the page's address.
var Module = {
  locateFile: (path) => new URL(path, document.baseURI).href,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // A program that cannot start or that aborts says so on the page as well as
  // in the console, instead of leaving a blank page.
  onAbort: (what) => {
    console.error("Zeichnen:", what);
    const main = document.getElementById("zeichnen");
    if (main) main.textContent = "Das Programm ist abgebrochen: " + what;
  },
};

// The program starts once the window is shown, not to hold its frame back.
const windowShown = new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
// Its start is some 60 ms of work on the page's thread, in a few long tasks:
// a key or press meanwhile would wait for them. So it starts at the user's
// first key, pointer or click in the window (a screen reader clicks with no
// pointer), once the frame that shows it is done (a press noted above is
// carried out then), or after a short while of the window standing
// untouched; the module is compiled meanwhile.
const kStartUntouched = 300;
const startMayRun = windowShown.then(() => new Promise((resolve) => {
  const types = ["keydown", "pointerdown", "click"];
  const start = () => {
    clearTimeout(timer);
    for (const type of types) document.removeEventListener(type, touched, true);
    resolve();
  };
  const touched = (event) => {
    if (event.target.closest && event.target.closest("#zeichnen")) requestAnimationFrame(() => setTimeout(start, 0));
  };
  const timer = setTimeout(start, kStartUntouched);
  for (const type of types) document.addEventListener(type, touched, {capture: true, passive: true});
}));
// The module is asked for by the page's preload while the page is read;
// emscripten would fetch it only once its loader has run. This fetch takes
// the preload's response, compiled as it streams in once the window is
// shown: the compile's own work on the page's thread would else come before
// the window's first frame. Both the server and the service worker's cache
// answer application/wasm.
const programResponse = fetch(Module.locateFile("zeichnen.wasm"), {credentials: "same-origin"});
// A failed fetch is said once, by the compile below, not as an unhandled one meanwhile.
programResponse.catch(() => {});
const programModule = windowShown.then(() => WebAssembly.compileStreaming(programResponse));
Module.instantiateWasm = (imports, receive) => {
  programModule.then((module) => startMayRun.then(() => WebAssembly.instantiate(module, imports))
    .then((instance) => receive(instance, module)))
    .catch((error) => Module.onAbort(String(error)));
  return {};
};

// Every load asks for a new build, past the HTTP cache: the browser's own
// check comes late or not at all, and a new build is to be in use from the
// next load on. Offline the check fails, and the build there is stays. Once
// the page has loaded: a first visit's worker fetches every file of the site,
// which is not to compete with the page's own.
if ("serviceWorker" in navigator) {
  addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js", {updateViaCache: "none"})
      .then((registration) => registration.active && registration.update().catch(() => {}))
      .catch((error) => console.error("Service worker:", error));
  });
}
