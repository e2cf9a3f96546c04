// ZEICHNEN_TIME_SCALE read by the browser tests' rule (time_scale.js), over
// the table that the tests of every language read.
//
// usage: node time_scale_test.js TABLE
"use strict";

const fs = require("fs");

const {parseTimeScale} = require("./time_scale");

const rows = fs.readFileSync(process.argv[2], "utf8").split("\n")
                 .filter((line) => line !== "" && !line.startsWith("#")).map((line) => line.split("\t"));
let failed = 0;
for (const [value, factor] of rows) {
  let got;
  try {
    got = parseTimeScale(value);
  } catch (error) {
    got = error;
  }
  const ok = factor === "error"
                 ? got instanceof Error && got.message.includes(`ZEICHNEN_TIME_SCALE='${value}'`)
                 : typeof got === "number" && Math.abs(got - Number(factor)) < 1e-12;
  console.log(`${ok ? "ok  " : "FAIL"} [${value === "" ? "(empty)" : value}]: ${got}, expected ${factor}`);
  if (!ok) ++failed;
}
console.log(`${rows.length} rows, ${failed} failed`);
process.exitCode = rows.length >= 7 && failed === 0 ? 0 : 1;
