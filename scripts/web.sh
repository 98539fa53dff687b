#!/usr/bin/env bash
# Installs what is missing, builds the web version into build-web/ and serves it on 127.0.0.1.
#   scripts/web.sh [PORT]          (the port defaults to 8000)
# build-web/site/ is the whole static bundle: any static web host can serve it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
tools=(emscripten)
command -v python3 >/dev/null || tools+=(python3)
scripts/install-deps.sh "${tools[@]}"
# Debian's emscripten finds its JavaScript modules only through NODE_PATH
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
echo "TARVOLIN for the browser: point a browser at http://127.0.0.1:${port}/ (Ctrl+C stops the server)"
exec python3 - "$port" build-web/site <<'PYTHON'
import functools, http.server, sys
handler = http.server.SimpleHTTPRequestHandler
handler.extensions_map[".wasm"] = "application/wasm"
handler.log_message = lambda *args: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])),
                                         functools.partial(handler, directory=sys.argv[2]))
server.serve_forever()
PYTHON
