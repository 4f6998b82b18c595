#!/usr/bin/env bash
# Whole-process benchmark: simulate levels headless with the autoplay bot on one core and report
# simulated game seconds per wall second and peak memory.
#   bench/autoplay_levels.sh [levels] [binary] [first level] [mode: rally or drop]
# RR_CORE=N pins to another core (default 0), so parallel runs do not share one.
set -euo pipefail
levels="${1:-50}"
bin="${2:-$(dirname "$0")/../build/app/rallyroad}"
first="${3:-1}"
mode="${4:-rally}"
case "$mode" in
  rally) key=SucceedLevelIndexKey ;;
  drop) key=DropSucceedLevelIndexKey ;;
  *) echo "mode must be rally or drop" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "{\"$key\": $((first - 1))}" > "$work/prefs.json"
/usr/bin/time -v -o "$work/time.txt" taskset -c "${RR_CORE:-0}" "$bin" --headless --mode "$mode" --autoplay --levels "$levels" --seed 7 \
  --prefs "$work/prefs.json" --trace "$work/trace.jsonl" >/dev/null 2>"$work/stderr.txt"
wall=$(awk -F': ' '/Elapsed \(wall clock\)/{print $2}' "$work/time.txt")
rss_kb=$(awk -F': ' '/Maximum resident set size/{print $2}' "$work/time.txt")
game=$(tail -1 "$work/trace.jsonl" | sed -E 's/.*"t":([0-9.eE+-]+).*/\1/')
secs=$(echo "$wall" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
rounds=$(grep -c '"ev":"round"' "$work/trace.jsonl" || true)
awk -v g="$game" -v s="$secs" -v r="$rss_kb" -v n="$rounds" 'BEGIN {
  printf "levels ended: %d\nsimulated game time: %.1f s\nwall time: %.2f s\n", n, g, s;
  printf "simulated seconds per wall second: %.0f\npeak memory: %.1f MB\n", (s > 0 ? g / s : 0), r / 1024 }'
