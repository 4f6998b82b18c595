#!/usr/bin/env bash
# Every benchmark in one markdown table: the Google Benchmark binaries (time per iteration and
# their counters), the headless whole-process run from level 41 (300-unit courses, one core) and,
# when Xvfb is there, the window benchmarks.
#   bench/table.sh [build folder]     (./run bench runs it)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
echo "| benchmark | figure |"
echo "|---|---|"
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  taskset -c 0 "$b" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
for r in json.load(sys.stdin)["benchmarks"]:
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name"}
    extra = ", ".join("%s %s" % (k, ("%.0f" % v) if abs(v) >= 100 else ("%.3g" % v))
                      for k, v in r.items() if k not in skip and isinstance(v, (int, float)))
    fig = "%.3g %s" % (r["real_time"], r["time_unit"])
    print("| %s | %s%s |" % (r["name"], fig, "; " + extra if extra else ""))
'
done
# One row of the whole-process run: levels_row LABEL MODE LEVELS (from level 41)
levels_row() {
  "$here/autoplay_levels.sh" "$3" "$build/app/rallyroad" 41 "$2" | awk -F': ' -v label="$1" -v n="$3" '
    /simulated seconds per wall second/ { s = $2 } /peak memory/ { m = $2 } /wall time/ { w = $2 }
    END { printf "| %s, %d levels from level 41, one core: simulated s per wall s (wall time; peak memory) | %s (%s; %s) |\n", label, n, s, w, m }'
}
levels_row headless rally 20
# Falling-ball levels are short: more of them for a wall time long enough to measure.
levels_row "headless falling-ball mode" drop 100
# Headless start: exec to exit of runs of one frame, 20 in a row on one core (an upper bound of
# exec to the first frame: it includes the shell's fork and the run's teardown).
start_work="$(mktemp -d)"
echo '{}' > "$start_work/prefs.json"
start_ms=$(taskset -c 0 bash -c '
  t0=$(date +%s%N)
  for i in $(seq 20); do "$1" --headless --seconds 0.016 --prefs "$2" >/dev/null 2>&1; done
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" "BEGIN { printf \"%.1f\", (b - a) / 20 / 1e6 }"' _ "$build/app/rallyroad" "$start_work/prefs.json")
rm -rf "$start_work"
echo "| headless start, one core, mean of 20: exec to exit after the first frame, ms | $start_ms |"
if command -v xvfb-run >/dev/null; then
  "$here/window.sh" 10 "$build"
fi
if command -v chromium >/dev/null && [[ -f "$here/../build-web/rallyroad.wasm" ]]; then
  "$here/web.sh" 3 "$build" "$here/../build-web"  # the web build beside the window (./run web makes it)
fi
