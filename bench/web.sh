#!/usr/bin/env bash
# The web build in headless Chromium at 540x960 beside the native window on the same machine:
# frames per second of autoplayed levels with the browser's own frame times (no ?trace, whose fixed
# 1/60 s step is there to compare traces), under Chromium's software WebGL (SwiftShader) and under
# Mesa's llvmpipe through ANGLE (the window's rasteriser under Xvfb); the time from page load to the
# first interactive frame; what a phone downloads. Prints markdown table rows.
#   bench/web.sh [levels] [build folder] [web folder]      (./run web builds the web folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
levels="${1:-3}"
build="${2:-$here/../build}"
web="${3:-$here/../build-web}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[[ -f $web/rallyroad.wasm ]] || { echo "bench/web.sh: no web build in $web (./run web)" >&2; exit 1; }

for f in rallyroad.wasm rallyroad.js index.html; do
  echo "| web download: $f, bytes (gzip -9) | $(stat -c %s "$web/$f") ($(gzip -9c "$web/$f" | wc -c)) |"
done
for gl in swiftshader llvmpipe; do
  /usr/bin/python3 "$here/../tests/web/browser_run.py" "$web" "?autoplay&levels=$levels&seed=7" "$work/$gl" \
    --gl "$gl" --timeout 900 > "$work/$gl.json" 2>/dev/null || true
  /usr/bin/python3 - "$work/$gl.json" "$gl" "$levels" <<'PY'
import json, re, sys
d = json.load(open(sys.argv[1]))
m = re.search(r"([0-9.]+) frames per second", d.get("run") or "")
print("| web 540x960, %s levels, %s (%s): fps; first interactive frame | %s; %s ms |"
      % (sys.argv[3], sys.argv[2], d.get("gpu"), m.group(1) if m else "no run", d.get("first_frame_ms")))
PY
done
echo '{}' > "$work/prefs.json"
xvfb-run -a -s "-screen 0 1080x1920x24" "$build/app/rallyroad" --autoplay --levels "$levels" --seed 7 \
  --screen 540x960 --prefs "$work/prefs.json" --trace "$work/window.jsonl" >/dev/null 2>&1 || true
fps=$(grep -o 'Windowed run: [0-9]* frames in [0-9.]* s ([0-9.]*' "$work/window.jsonl" | tail -1 | awk -F'(' '{print $2}')
echo "| window 540x960, $levels levels, all cores, llvmpipe: fps | ${fps:-no run} |"
