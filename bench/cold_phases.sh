#!/usr/bin/env bash
# Where a cold start in a window goes: the game and clear-and-swap (and, to compare two builds, a
# second game binary), run in turns in one Xvfb display on cores 0,1 (RR_CORES=a,b: two others) as
# bench/window.sh runs them;
# prints for each program the median time from exec to each start-up phase it stamps
# (RR_STARTUP_STAMP: main, sdl_ready, window, context, renderer_ready, world_booted, first_draw,
# first_draw_done, first_swap), in ms.
#   bench/cold_phases.sh [runs] [build folder] [other game binary]
# MESA_SHADER_CACHE_DISABLE=true in the environment measures a first start (every shader compiled).
set -euo pipefail
runs="${1:-15}"
build="${2:-$(dirname "$0")/../build}"
other="${3:-}"
export RR_CORES="${RR_CORES:-0,1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '{}' > "$work/prefs.json"
cat > "$work/one.sh" <<'ONE'
#!/usr/bin/env bash
# one.sh LABEL command... -> "LABEL PHASE MS" lines, ms from exec
label=$1; shift
t0=$(date +%s%N)
RR_STARTUP_STAMP=1 LP_NUM_THREADS=2 taskset -c "${RR_CORES:-0,1}" "$@" 2>&1 >/dev/null |
  awk -v t0="$t0" -v label="$label" '{
    # A stamp may follow another thread'\''s half-written line (the sound driver'\''s messages).
    for (i = 1; i < NF; ++i) if ($i ~ /^[a-z_]+_unix_ns$/ && $(i + 1) ~ /^[0-9]+$/) {
      p = substr($i, 1, length($i) - 8)
      if (!(p in seen)) { seen[p] = 1; printf "%s %s %.1f\n", label, p, ($(i + 1) - t0) / 1e6 }
    } }'
ONE
chmod +x "$work/one.sh"
game=(--seconds 0.3 --screen 540x960 --prefs "$work/prefs.json")
{
  echo "set -e"
  echo "'$work/one.sh' game '$build/app/rallyroad' ${game[*]} >/dev/null"  # fills the shader cache
  [[ -n $other ]] && echo "'$work/one.sh' other '$other' ${game[*]} >/dev/null"
  echo "for i in \$(seq $runs); do"
  echo "  '$work/one.sh' game '$build/app/rallyroad' ${game[*]}"
  [[ -n $other ]] && echo "  '$work/one.sh' other '$other' ${game[*]}"
  echo "  '$work/one.sh' floor '$build/bench/clear_swap' 540x960 0.2 2>&1"
  echo "done"
} > "$work/all.sh"
# clear_swap prints its first swap on stdout: one.sh reads stderr, so send it there.
sed -i "s|'$build/bench/clear_swap' 540x960 0.2 2>&1|bash -c \"'$build/bench/clear_swap' 540x960 0.2 1>\&2\"|" "$work/all.sh"
XDG_CACHE_HOME="$work/cache" xvfb-run -a -s "-screen 0 1080x1920x24" bash "$work/all.sh" > "$work/out"
python3 - "$work/out" <<'PY'
import statistics, sys
rows, order = {}, []
for line in open(sys.argv[1]):
    label, phase, ms = line.split()
    if (label, phase) not in rows:
        order.append((label, phase))
    rows.setdefault((label, phase), []).append(float(ms))
for label, phase in order:
    v = rows[(label, phase)]
    print(f"{label:6s} {phase:16s} {statistics.median(v):7.1f} ms  (min {min(v):.1f}, max {max(v):.1f}, n {len(v)})")
PY
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
