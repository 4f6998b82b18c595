#!/usr/bin/env bash
# Window benchmarks under Xvfb with Mesa's software renderer: frames per wall second of an
# autoplayed level at 540x960 (two cores, as a phone-sized budget) and at 1080x1920 (all cores),
# draw and GL calls per frame, the ratio to a clear-and-swap program with the same context, peak
# memory, and the cold start (exec to the first frame in the window; the first frame shown is the
# settled start screen, ready for input). Prints markdown table rows.
#   bench/window.sh [seconds] [build folder]
# RR_CORES=a,b pins the two-core rows and the cold start to two other cores than 0,1; RR_COLD_RUNS=N
# sets how many starts of each program the cold start rows take the median of (11).
set -euo pipefail
secs="${1:-10}"
build="${2:-$(dirname "$0")/../build}"
bin="$build/app/rallyroad"
floor="$build/bench/clear_swap"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
all=$(nproc)
XVFB=(xvfb-run -a -s "-screen 0 1080x1920x24")

# game LEVEL SIZE CORES -> "fps draw gl rss_mb"
game() {
  local level=$1 size=$2 cores=$3 threads
  threads=$(awk -F, '{print NF}' <<<"$cores"); [[ $cores == *-* ]] && threads=$all
  echo "{\"SucceedLevelIndexKey\": $((level - 1))}" > "$work/prefs.json"
  LP_NUM_THREADS=$threads "${XVFB[@]}" /usr/bin/time -v -o "$work/time" taskset -c "$cores" "$bin" --autoplay \
    --seconds "$secs" --screen "$size" --prefs "$work/prefs.json" --trace "$work/trace.jsonl" >/dev/null 2>&1 || true
  local summary rss
  summary=$(grep -o 'Windowed run: [^"]*' "$work/trace.jsonl" | tail -1)
  rss=$(awk -F': ' '/Maximum resident/{printf "%.0f", $2 / 1024}' "$work/time")
  # "Windowed run: F frames in S s (...); per frame D draw calls, G GL calls, ..."
  awk -v rss="$rss" '{ for (i = 1; i <= NF; ++i) { if ($(i+1) == "frames" && $(i+2) == "in") f = $i; if ($(i+1) == "s") s = $i;
         if ($(i+1) == "draw") d = $i; if ($(i+1) == "GL") g = $i } }
       END { printf "%.1f %s %s %s\n", (s > 0 ? f / s : 0), d, g, rss }' <<<"$summary"
}
floor_fps() {  # SIZE CORES
  local threads; threads=$(awk -F, '{print NF}' <<<"$2"); [[ $2 == *-* ]] && threads=$all
  LP_NUM_THREADS=$threads "${XVFB[@]}" taskset -c "$2" "$floor" "$1" "$secs" 2>/dev/null | awk '/^frames/{print $6}'
}

two="${RR_CORES:-0,1}"
export RR_CORES="$two"
for row in "1 540x960 $two" "33 540x960 $two" "33 1080x1920 0-$((all - 1))"; do
  read -r level size cores <<<"$row"
  read -r fps draw gl rss <<<"$(game "$level" "$size" "$cores")"
  ffps=$(floor_fps "$size" "$cores")
  ratio=$(awk -v a="$fps" -v b="$ffps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  ncores=$([[ $cores == *-* ]] && echo "$all" || echo 2)
  echo "| window $size, level $level, $ncores cores: fps (clear-and-swap fps, ratio) | $fps ($ffps, $ratio) |"
  echo "| window $size, level $level: draw calls / GL calls per frame; peak memory | $draw / $gl; $rss MB |"
done

# Cold start: exec to the first frame in the window, the game (whose first shown frame is the
# settled start screen, ready for a tap) against clear-and-swap, side by side in one display; with
# Mesa's shader cache off (a first start: every shader compiled) and warm (every later start). The
# helper stamps the time before exec; the programs print their first swap.
cat > "$work/cold.sh" <<'COLD'
#!/usr/bin/env bash
# cold.sh CACHE_OFF command... -> ms from exec to the command's first swap
off=$1; shift
t0=$(date +%s%N)
t1=$(env RR_STARTUP_STAMP=1 MESA_SHADER_CACHE_DISABLE="$off" LP_NUM_THREADS=2 taskset -c "$RR_CORES" "$@" 2>&1 |
     awk '/^first_swap_unix_ns/{print $2; exit}')
awk -v a="$t0" -v b="${t1:-0}" 'BEGIN { printf "%.0f", (b > 0 ? (b - a) / 1e6 : -1) }'
COLD
chmod +x "$work/cold.sh"
echo '{}' > "$work/prefs.json"
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# A start takes well under a second; on a shared machine one of five was often an outlier.
cold_runs="${RR_COLD_RUNS:-11}"
for off in true false; do
  out=$(XDG_CACHE_HOME="$work/cache" "${XVFB[@]}" bash -c "
    '$work/cold.sh' '$off' '$bin' --seconds 0.5 --screen 540x960 --prefs '$work/prefs.json' >/dev/null  # fills the cache
    for i in \$(seq $cold_runs); do
      echo game \$('$work/cold.sh' '$off' '$bin' --seconds 0.5 --screen 540x960 --prefs '$work/prefs.json')
      echo floor \$('$work/cold.sh' '$off' '$floor' 540x960 0.2)
    done")
  g=$(awk '/^game/{print $2}' <<<"$out" | median)
  f=$(awk '/^floor/{print $2}' <<<"$out" | median)
  cache=$([[ $off == true ]] && echo "shader cache off" || echo "warm shader cache")
  echo "| cold start 540x960, $cache, median of $cold_runs: exec to first interactive frame, ms (clear-and-swap, ratio) | $g ($f, $(awk -v a="$g" -v b="$f" 'BEGIN{printf "%.2f", (b > 0 ? a / b : 0)}')) |"
done
