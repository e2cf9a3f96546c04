// A canvas's pixels can only be set by a script: the surface made white.
"use strict";
const surface = document.getElementById("surface").getContext("2d");
surface.fillStyle = "#fff";
surface.fillRect(0, 0, 600, 400);
