// The browser tests' reading of the figure model (facts.js) gives the calls
// of the facts' examples, which program_facts_test checks against the program.
"use strict";

const fs = require("fs");
const path = require("path");

const {calls} = require("./facts");

const facts = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "support", "program_facts.json"), "utf8"));
const rows = facts.figureExamples.rows;
let failed = 0;
for (const [kind, fields, expected] of rows) {
  const got = JSON.stringify(calls(kind, ...fields));
  const ok = got === JSON.stringify(expected);
  console.log(`${ok ? "ok  " : "FAIL"} ${kind} ${JSON.stringify(fields)}: ${got}`);
  if (!ok) ++failed;
}
console.log(`${rows.length} examples, ${failed} failed`);
process.exitCode = rows.length >= 4 && failed === 0 ? 0 : 1;
