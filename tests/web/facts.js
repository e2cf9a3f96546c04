// The program's facts, read from tests/support/program_facts.json, which
// program_facts_test checks against the program itself; and the canvas calls
// of each kind of figure from its figure model, as raster-replay takes them.
"use strict";

const fs = require("fs");
const path = require("path");

const facts = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "support", "program_facts.json"), "utf8"));

// A number of the model: a sum of fields with whole factors, or such a sum
// in (...)/n, divided toward zero.
function value(formula, fields) {
  const halved = /^\((.*)\)\/(\d+)$/.exec(formula);
  if (halved) return Math.trunc(value(halved[1], fields) / Number(halved[2])) + 0;  // not -0
  if (!/^[+-]?(\d+\*)?\w+([+-](\d+\*)?\w+)*$/.test(formula)) throw new Error(`no sum of fields: ${formula}`);
  let total = 0;
  for (const [, sign, factor, name] of formula.matchAll(/([+-]?)(?:(\d+)\*)?(\w+)/g)) {
    const term = /^\d+$/.test(name) ? Number(name) : fields[name];
    total += (sign === "-" ? -1 : 1) * Number(factor || 1) * term;
  }
  return total;
}

// The calls of one figure: ["E", x1, y1, x2, y2], ["M", x, y], ["L", x, y].
function calls(kind, x, y, b, h) {
  const fields = {x, y, b, h};
  return facts.figures[kind].map(([code, ...formulas]) => [code, ...formulas.map((f) => value(f, fields))]);
}

// Accessible names, as the browser gives them: without the blanks around.
const FIELDS = facts.fields.map((field) => field.label.trim());

// What has the focus when each control of the tab order has it, as "role
// name": a group gives it to its checked item.
const focused = {};
for (const button of facts.buttons) focused[button.control] = `button ${button.caption}`;
for (const field of facts.fields) focused[field.control] = `text ${field.label.trim()}`;
focused[facts.kinds.control] = `radio ${facts.kinds.items[facts.kinds.selected]}`;

module.exports = {
  TITLE: facts.title,
  CAPTION: facts.form.caption,
  SURFACE: facts.surface.bounds,
  SURFACE_NAME: facts.surface.name,
  EMPTY: facts.surface.emptyDescription,
  FIELDS,
  FIELD_TEXTS: facts.fields.map((field) => field.text),
  BUTTONS: facts.buttons.map((button) => button.caption),
  GROUP: facts.kinds.caption,
  KINDS: facts.kinds.items,
  TAB_ORDER: facts.tabOrder.map((control) => focused[control]),
  EINGABEFEHLER: facts.messages.eingabefehler,
  UNVOLLSTAENDIG: facts.messages.unvollstaendig,
  WIDERRUFEN: facts.messages.widerrufen,
  calls,
  // kind, fields x, y, Breite, Höhe, the calls: one of each kind, as every desktop draws them too.
  ONE_OF_EACH: facts.oneOfEachKind.rows.map(([kind, fields]) =>
    [kind, fields, calls(kind, ...fields.slice(0, 3), fields[3] === "" ? undefined : fields[3])]),
};
