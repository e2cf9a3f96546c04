// The browser backend's message under a running handler, in a headless
// browser: the handler waits while its message is open (its button keeps its
// caption), goes on once the message is closed (the caption changes), and the
// exception it then throws is shown by the handler guard as an error message,
// in the same kind of dialog with an error icon; a second click runs it all again.
//
// usage: node handler_test.js --browser chromium|firefox --site DIR --server serve_site.py
//                             --modules NODE_MODULES_DIR --workdir DIR
"use strict";

const {scaled, waitFor, options, check, runMain, inBrowser, accessible} = require("./browser_session");

// The open message's role, name and text, and the button's caption; null
// for the message when none is open.
async function state(page) {
  return page.evaluate(() => {
    const dialog = document.querySelector("dialog[open]");
    const named = (attribute) => document.getElementById(dialog.getAttribute(attribute)).textContent;
    const icon = dialog ? dialog.querySelector("[data-icon]") : null;
    const shown = icon ? icon.getBoundingClientRect() : null;
    return {
      message: dialog ? `${dialog.getAttribute("role") || "dialog"} "${named("aria-labelledby")}": ` +
                        named("aria-describedby") +
                        (icon ? ` with the icon ${icon.dataset.icon} of ${shown.width} x ${shown.height}` : "") : null,
      caption: document.querySelector("main button").textContent,
    };
  });
}

// The open message as the browser gives it to screen readers: how many
// nodes of its role its caption names in the accessibility tree, and in
// chromium, whose tree puppeteer reads whole, its description.
async function accessibleMessage(page, browser, role) {
  const named = (await page.$$(`aria/Handler[role="${role}"]`)).length;
  const node = await accessible(page, browser, [role]);
  return `${named} ${role} "Handler"` + (node ? ` described as "${node.description}"` : "");
}

function until(page, good) {
  return waitFor(() => state(page), good);
}

async function main() {
  const args = options(["browser", "site", "server", "modules", "workdir"]);
  await inBrowser(args, async (page, url) => {
    await page.goto(url, {waitUntil: "load", timeout: scaled(30000)});
    await page.waitForSelector("main button", {timeout: scaled(20000)});
    let caption = "melden";
    for (const click of [1, 2]) {
      await page.click("main button");
      const first = await until(page, (s) => s.message !== null);
      check(first.message === `dialog "Handler": Meldung ${click}`, `click ${click}: the message ${first.message}`);
      const tree = (role, text) => `1 ${role} "Handler"` + (args.browser === "chromium" ? ` described as "${text}"` : "");
      const read = await accessibleMessage(page, args.browser, "dialog");
      check(read === tree("dialog", `Meldung ${click}`), `click ${click}: in the accessibility tree ${read}`);
      // A handler that did not wait would have gone on in the very task
      // that opened the message, before the page was read.
      const waiting = await state(page);
      check(waiting.message === first.message && waiting.caption === caption,
            `click ${click}: while the message is open the caption stays "${waiting.caption}"`);
      await page.keyboard.press("Enter");
      // Between the two messages there is a moment without one.
      const error = await until(page, (s) => s.message !== null && s.message !== first.message);
      caption = `gemeldet ${click}`;
      check(error.caption === caption, `click ${click}: once it is closed the handler goes on: "${error.caption}"`);
      check(error.message === `alertdialog "Handler": nach der Meldung ${click} with the icon error of 32 x 32`,
            `click ${click}: the exception it throws is shown: ${error.message}`);
      const alert = await accessibleMessage(page, args.browser, "alertdialog");
      check(alert === tree("alertdialog", `nach der Meldung ${click}`), `click ${click}: in the accessibility tree ${alert}`);
      await page.keyboard.press("Escape");
      const closed = await until(page, (s) => s.message === null);
      check(closed.message === null, `click ${click}: Escape closes the error message`);
    }
  });
}

runMain(main);
