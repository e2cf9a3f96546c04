// Every bound of the browser tests is for a quiet machine; ZEICHNEN_TIME_SCALE,
// which scripts/test.sh raises on a small or loaded one, multiplies it. A wait
// still ends as soon as its condition holds. The rule, the same in every
// language, is in tests/support/time_scale_cases.tsv.
"use strict";

// The factor that the text gives; an error naming it when it gives none.
function parseTimeScale(text) {
  if (text === undefined || text === "") return 1;
  // The pattern first: Number() would also take blanks, signs and hexadecimal.
  const value = /^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(text) ? Number(text) : NaN;
  if (!(value > 0) || !Number.isFinite(value)) throw new Error(`ZEICHNEN_TIME_SCALE='${text}' is no positive number`);
  return value;
}

// Read once; a mistyped factor must not quietly become 1.
const timeScale = parseTimeScale(process.env.ZEICHNEN_TIME_SCALE);

// Milliseconds for a quiet machine, as they are on this one.
function scaled(ms) {
  return Math.ceil(ms * timeScale);
}

// The same as a reader's text.
function seconds(ms) {
  return `${+(scaled(ms) / 1000).toFixed(2)} s`;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls what() until good() accepts its value, at most ms (scaled); gives
// the last value either way, for the caller's check to name.
async function waitFor(what, good, ms = 5000) {
  const deadline = Date.now() + scaled(ms);
  for (;;) {
    const value = await what();
    if (good(value) || Date.now() > deadline) return value;
    await sleep(50);
  }
}

module.exports = {parseTimeScale, scaled, seconds, sleep, waitFor};
