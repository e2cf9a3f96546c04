#!/usr/bin/env bash
# Installs what is missing and builds the browser build (preset web) with
# emscripten: the site in build/web/site/. Tests: ctest --preset web.
# usage: web.sh [--serve [PORT]]
#   --serve  then serves the site on http://127.0.0.1:PORT/ (default 8080)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

serve=
port=8080
case "${1:-}" in
  "") ;;
  --serve) serve=1; port=${2:-8080} ;;
  *) echo "usage: web.sh [--serve [PORT]]" >&2; exit 2 ;;
esac

bash scripts/setup.sh web
bash scripts/configure.sh web
cmake --build --preset web --parallel "$(nproc)"
ls -l build/web/site
if [ -n "$serve" ]; then
  exec /usr/bin/python3 scripts/serve_site.py build/web/site "$port"
fi
