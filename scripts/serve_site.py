#!/usr/bin/python3
"""Serves the built site on 127.0.0.1 with the types browsers insist on
(application/wasm for streaming compilation, the manifest's own type) and the
page's Content-Security-Policy as a header too. Prints the address once it
listens; port 0 takes a free one. --cache says what it tells browsers about
keeping the files: no-cache (the default) asks them to check each time, none
says nothing, as a plain static host does (browsers then keep a file for a
while of their own choosing), year lets them keep every file for a year.

usage: serve_site.py SITE_DIR [PORT] [--cache no-cache|none|year]
"""

import argparse
import functools
import http.server
import sys

POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}


CACHE_CONTROL = {"no-cache": "no-cache", "none": None, "year": "public, max-age=31536000"}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **TYPES}

    def __init__(self, *args, cache_control=None, **kwargs):
        self.cache_control = cache_control
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.cache_control:
            self.send_header("Cache-Control", self.cache_control)
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), format % args))


def main():
    parser = argparse.ArgumentParser(usage=__doc__.strip().splitlines()[-1].removeprefix("usage: "))
    parser.add_argument("site")
    parser.add_argument("port", nargs="?", type=int, default=8080)
    parser.add_argument("--cache", choices=CACHE_CONTROL, default="no-cache")
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.site, cache_control=CACHE_CONTROL[args.cache])
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"serving {args.site} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
