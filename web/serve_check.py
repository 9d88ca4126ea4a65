"""Checks what web/serve.py sends (tools/web --test): each of the page's files precompressed as
the browser asks (brotli, else gzip, else as it is) with the right Content-Encoding and Vary,
the same bytes once decoded, a 304 for a copy the browser has, and nothing else: no folder
listing, no path outside the site, no dot file, no compressed copy by its own name.

Run: /usr/bin/python3 web/serve_check.py SITE_DIR URL_OF_THE_PAGE   (needs python3-brotli)
"""
import gzip
import http.client
import os
import sys
import urllib.parse

import brotli


def get(host, port, path, headers=None, method="GET"):
    conn = http.client.HTTPConnection(host, port, timeout=30)
    conn.request(method, path, headers=headers or {})
    r = conn.getresponse()
    body = r.read()
    conn.close()
    return r.status, {k.lower(): v for k, v in r.getheaders()}, body


def main():
    site, page = sys.argv[1], urllib.parse.urlsplit(sys.argv[2])
    host, port = page.hostname, page.port
    faults = []
    sent = {"br": 0, "gzip": 0, "identity": 0}
    files = sorted(f for f in os.listdir(site) if not f.endswith((".gz", ".br")))
    for name in files:
        want = open(os.path.join(site, name), "rb").read()
        for accept, encoding, decode in (
            ("gzip, deflate, br", "br", brotli.decompress),
            ("gzip", "gzip", gzip.decompress),
            ("br;q=0, gzip;q=0", None, lambda b: b),
            ("", None, lambda b: b),
        ):
            status, h, body = get(host, port, "/" + name, {"Accept-Encoding": accept})
            where = f"/{name} (Accept-Encoding: {accept!r})"
            if status != 200:
                faults.append(f"{where}: status {status}")
                continue
            if h.get("content-encoding") != encoding:
                faults.append(f"{where}: Content-Encoding {h.get('content-encoding')}, not {encoding}")
            if "accept-encoding" not in h.get("vary", "").lower():
                faults.append(f"{where}: no Vary: Accept-Encoding")
            if int(h.get("content-length", -1)) != len(body):
                faults.append(f"{where}: Content-Length {h.get('content-length')} for {len(body)} bytes")
            if decode(body) != want:
                faults.append(f"{where}: the body is not the file")
            if accept != "br;q=0, gzip;q=0":
                sent[encoding or "identity"] += len(body)
        status, h, _ = get(host, port, "/" + name, {"Accept-Encoding": "br"})
        status2, _, body2 = get(host, port, "/" + name, {"Accept-Encoding": "br", "If-None-Match": h.get("etag", "")})
        if status2 != 304 or body2:
            faults.append(f"/{name}: a second request with its ETag got {status2}, not an empty 304")
    if get(host, port, "/keldmark.wasm", method="HEAD")[1].get("content-type") != "application/wasm":
        faults.append("/keldmark.wasm is not sent as application/wasm")
    for path in ("/", "/.", "/..", "/../", "/%2e%2e/", "/..%2fkeldmark.html", "/deps/", "/keldmark.wasm.gz",
                 "/keldmark.html.br", "/.hidden", "/.git/config", "/sw.js/", "//etc/passwd",
                 "/%2e%2e/%2e%2e/etc/passwd", "/no-such-file.js"):
        status, _, body = get(host, port, path)
        if status != 404:
            faults.append(f"{path}: status {status}, not 404 ({body[:60]!r})")
    status, _, _ = get(host, port, "/keldmark.html", method="POST")
    if status < 400:
        faults.append(f"POST /keldmark.html: status {status}")
    for f in faults:
        print(f"serve_check: {f}")
    print(f"serve_check: {len(files)} files; a browser taking brotli gets {sent['br'] // 1024} KiB, "
          f"one taking gzip {sent['gzip'] // 1024} KiB, one taking neither {sent['identity'] // 1024} KiB")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
