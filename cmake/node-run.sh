#!/bin/sh
# Runs a program built with emscripten under node. Node 20's own fetch would
# take the path of the .wasm file next to the loader for a URL and fail.
exec node --no-experimental-fetch "$@"
