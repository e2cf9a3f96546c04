// What raster-replay prints: a picture (plain PBM) at every P of its input.
"use strict";

const childProcess = require("child_process");

// The pictures raster-replay (a command line) prints for the script, each as
// {width, height, bits}: bits a string of "1" (black) and "0" (white), row by
// row. A Windows one (under wine) ends its lines with CR LF.
function replayPictures(command, script) {
  const [program, ...rest] = command.split(" ");
  const out = childProcess.execFileSync(program, rest, {input: script, encoding: "utf8", maxBuffer: 1 << 30});
  return [...out.replace(/\r\n/g, "\n").matchAll(/#BEGIN\n([\s\S]*?)#END/g)].map((picture) => {
    const tokens = picture[1].split(/\s+/).filter(Boolean);
    if (tokens[0] !== "P1") throw new Error("raster-replay printed no plain PBM");
    return {width: Number(tokens[1]), height: Number(tokens[2]), bits: tokens.slice(3).join("")};
  });
}

module.exports = {replayPictures};
