// The page's own script, run before the program's loader: it makes the site
// work offline, starts the module's fetch and prepares the module object that
// emscripten's loader (zeichnen.js, loaded after this file by its own script
// tag) picks up.
"use strict";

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

// The module is asked for as soon as this script runs, while the larger
// loader may still be on its way: emscripten's own fetch would start only once
// the loader has run. It is compiled as it streams in, from the server and
// from the service worker's cache alike (both answer application/wasm).
const programModule = fetch(Module.locateFile("zeichnen.wasm"), {credentials: "same-origin"});
Module.instantiateWasm = (imports, receive) => {
  WebAssembly.instantiateStreaming(programModule, imports)
    .then((result) => receive(result.instance, result.module))
    .catch((error) => Module.onAbort(String(error)));
  return {};
};

// Every load asks for a new build, past the HTTP cache: the browser's own
// check comes late or not at all, and a new build is to be in use from the
// next load on. Offline the check fails, and the build there is stays.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js", {updateViaCache: "none"})
    .then((registration) => registration.active && registration.update().catch(() => {}))
    .catch((error) => console.error("Service worker:", error));
}
