"""Serves the browser build's page on 127.0.0.1 only, and nothing but its files: the page, its
script, the WebAssembly with its own type (browsers compile it while it downloads only then),
the preloaded data, the manifest, the service worker and the icons.

Each file goes out precompressed when the browser takes it so: FILE.br (brotli) or FILE.gz
(gzip), made beside it by tools/web, with its Content-Encoding and `Vary: Accept-Encoding`.
There is no folder listing, no path outside the folder, no dot file, and the compressed copies
themselves are not addressable: anything else is a 404.

Run: python3 web/serve.py DIR [PORT]
"""
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".json": "application/json",
}
# The encodings tried in this order, with the suffix of their precompressed copy.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            taken.add(name)
    return taken


def resolve(root, raw_path):
    """The file under `root` that a request path names, or None. Only regular files of a known
    type, no dot files or folders, nothing that leads outside `root` (also through a link)."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(raw_path).path)
    if "\0" in path or "\\" in path or path.endswith("/"):
        return None
    parts = [p for p in path.split("/") if p]
    if not parts or any(p.startswith(".") for p in parts):
        return None
    if os.path.splitext(parts[-1])[1] not in TYPES:
        return None
    full = os.path.realpath(os.path.join(root, *parts))
    if os.path.commonpath([full, root]) != root or not os.path.isfile(full):
        return None
    return full


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    protocol_version = "HTTP/1.1"
    server_version = "keldmark"
    sys_version = ""

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def respond(self, body):
        full = resolve(self.root, self.path)
        if full is None:
            return self.fail(404, "not found")
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        send, encoding = full, None
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(full + suffix):
                send, encoding = full + suffix, name
                break
        st = os.stat(send)
        tag = f'"{st.st_mtime_ns:x}-{st.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.common_headers(tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.common_headers(tag)
        self.send_header("Content-Type", TYPES[os.path.splitext(full)[1]])
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def common_headers(self, tag):
        # A rebuilt game is picked up on reload (the browser asks again, a 304 when nothing
        # changed), the same address gives another body for another Accept-Encoding, and the
        # page may not be framed by another site.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("X-Frame-Options", "DENY")

    def fail(self, code, text):
        data = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def send_error(self, code, message=None, explain=None):
        # Unknown methods and malformed requests: a short answer, never the server's page.
        self.close_connection = True
        self.fail(code, message or "error")

    def log_message(self, fmt, *args):
        pass


def main():
    if len(sys.argv) < 2:
        print("usage: serve.py DIR [PORT]", file=sys.stderr)
        return 2
    root = os.path.realpath(sys.argv[1])
    if not os.path.isdir(root):
        print(f"serve.py: {sys.argv[1]} is not a folder", file=sys.stderr)
        return 1
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    Handler.root = root
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler) as server:
        print(f"serving http://127.0.0.1:{server.server_address[1]}/keldmark.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
