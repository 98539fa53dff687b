#!/usr/bin/env bash
# Installs what is missing, builds the web version into build-web/ and serves it.
#   scripts/web.sh [--lan] [PORT]   (the port defaults to 8000)
# On 127.0.0.1 unless --lan is given: then on every interface, to try the game on a phone in the
# same network (the addresses to open are printed). build-web/site/ is the whole static bundle:
# any static web host can serve it as it is (README: "Play in the browser" says which headers).
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8000
for arg in "$@"; do
  case "$arg" in
    --lan) host=0.0.0.0 ;;
    ''|*[!0-9]*) echo "usage: scripts/web.sh [--lan] [PORT]" >&2; exit 2 ;;
    *) port="$arg" ;;
  esac
done
tools=(emscripten)
command -v python3 >/dev/null || tools+=(python3)
scripts/install-deps.sh "${tools[@]}"
# a taken port is told before the build, not after it
python3 - "$host" "$port" <<'PYTHON'
import socket, sys
probe = socket.socket()
try:
    probe.bind((sys.argv[1], int(sys.argv[2])))
except OSError as error:
    sys.exit(f"web.sh: port {sys.argv[2]} is taken ({error.strerror}); "
             f"give another one, for example: scripts/web.sh {int(sys.argv[2]) + 1}")
finally:
    probe.close()
PYTHON
# Debian's emscripten finds its JavaScript modules only through NODE_PATH
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
exec python3 - "$host" "$port" build-web/site <<'PYTHON'
import functools, http.server, re, socket, sys
host, port, site = sys.argv[1], int(sys.argv[2]), sys.argv[3]

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    # a file named after its bytes (page.<16 hex digits>.js) is kept for a year; the page, its
    # manifest and its service worker are asked again each time
    def end_headers(self):
        named = re.search(r"\.[0-9a-f]{16}\.[a-z]+$", self.path.split("?")[0])
        self.send_header("Cache-Control",
                         "public, max-age=31536000, immutable" if named else "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass

try:
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=site))
except OSError as error:
    sys.exit(f"web.sh: cannot serve on port {port}: {error.strerror}")
addresses = ["127.0.0.1"]
if host == "0.0.0.0":
    # the address other machines reach this one at: the one a route to the outside would use
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))
            addresses.append(probe.getsockname()[0])
    except OSError:
        pass
print("TARVOLIN for the browser: open " +
      " or ".join(f"http://{address}:{port}/" for address in addresses) +
      " (Ctrl+C stops the server)", flush=True)
if host == "0.0.0.0":
    print("  a phone needs the second address; the offline app and installing need "
          "127.0.0.1, localhost or HTTPS", flush=True)
server.serve_forever()
PYTHON
