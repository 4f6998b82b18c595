#!/usr/bin/env bash
# Kill test of the settings file: runs the autoplay bot on one settings file and SIGKILLs it at a
# random moment, again and again. After every kill the file must parse as one JSON object of
# 32-bit integers, and neither the completed level nor the best score may go back.
#   bench/kill_settings.sh [kills=100] [max_ms=800]     (needs ./run build first; not part of ./run test)
set -euo pipefail
kills=${1:-100}
max_ms=${2:-800}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/app/rallyroad
[[ -x "$bin" ]] || { echo "kill_settings: build first (./run build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefs=$work/prefs.json

check() {  # prints "level best" or fails
  python3 - "$prefs" <<'PY'
import json, sys
text = open(sys.argv[1], "rb").read()
d = json.loads(text)  # raises on anything but one JSON document
assert isinstance(d, dict), "not an object"
for k, v in d.items():
    assert type(v) is int and -2**31 <= v < 2**31, f"{k} is not a 32-bit integer: {v!r}"
print(d.get("SucceedLevelIndexKey", 0), d.get("BestScore", 0))
PY
}

level=0 best=0 bad=0 tmp_left=0 unwritten=0
for ((i = 1; i <= kills; i++)); do
  "$bin" --headless --autoplay --autoplay-miss 0.2 --levels 1000000 --seed "$i" --prefs "$prefs" \
    >/dev/null 2>>"$work/stderr" &
  pid=$!
  ms=$((RANDOM % max_ms + 1))
  sleep "$(printf '0.%03d' "$ms")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -e "$prefs.tmp" ]] && tmp_left=$((tmp_left + 1))
  if [[ ! -e "$prefs" ]]; then unwritten=$((unwritten + 1)); continue; fi
  if ! read -r l b < <(check); then
    echo "kill $i: the settings file does not parse:" >&2
    head -c 300 "$prefs" >&2
    bad=$((bad + 1))
    continue
  fi
  if ((l < level || b < best)); then
    echo "kill $i: progress went back (level $level -> $l, best $best -> $b)" >&2
    bad=$((bad + 1))
  fi
  level=$l best=$b
done
corrupt=$(find "$work" -name 'prefs.json.corrupt*' | wc -l)
echo "kills: $kills (each after 1..${max_ms} ms), bad files or regressions: $bad, files set aside: $corrupt," \
     "kills before the first write: $unwritten, temp files left by a kill: $tmp_left;" \
     "final level completed: $level, best score: $best"
((bad == 0 && corrupt == 0))
