#!/usr/bin/env bash
# `make bench-smoke`: every benchmark of a release build once in its smoke form (GLH_BENCH_SMOKE set:
# a few of its fixed frames or starts, --benchmark_min_time=0 for the rest), JOBS of them at a time,
# their goals not judged. One that fails or crashes fails the run; its output is shown only then.
set -uo pipefail
build_dir=${1:-build/release}
jobs=${2:-5}
logs="$build_dir/bench-smoke"
rm -rf "$logs" && mkdir -p "$logs"
run_one() {
  local bench=$1 logs=$2
  local log="$logs/$(basename "$bench").log"
  if GLH_BENCH_SMOKE=1 "$bench" --benchmark_min_time=0 >"$log" 2>&1; then
    echo ok >"$log.status"
  else
    echo "failed ($?)" >"$log.status"
  fi
}
export -f run_one
find "$build_dir/bench" -maxdepth 1 -name 'bench_*' -type f -executable -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" bash -c 'run_one "$1" "$0"' "$logs"
status=0
count=0
for bench in "$build_dir"/bench/bench_*; do
  [ -x "$bench" ] && [ -f "$bench" ] || continue
  count=$((count + 1))
  log="$logs/$(basename "$bench").log"
  if [ "$(cat "$log.status" 2>/dev/null)" != ok ]; then
    cat "$log" 2>/dev/null
    echo "bench smoke: $bench $(cat "$log.status" 2>/dev/null || echo 'did not run')"
    status=1
  fi
done
[ "$status" = 0 ] && echo "bench smoke: every benchmark ran ($count)"
exit "$status"
