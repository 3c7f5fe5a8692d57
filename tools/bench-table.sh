#!/usr/bin/env bash
# Prints the goals `make bench` gathered (the rows bench_support::reportGoal appended, tab-separated:
# program, subject, goal, figure, met or MISSED, by how much) as one table, with every benchmark
# program of the folder that reported none listed below it, and the load the figures were taken under.
set -euo pipefail
goals=$1
bench_dir=$2
echo
echo "== every benchmark's goals"
if [ -s "$goals" ]; then
  # A benchmark run in rounds reports a goal once a round: its last round's row stands, in the place
  # of its first.
  latest=$(mktemp)
  awk -F'\t' '{ key = $1 FS $2; if (!(key in row)) order[++n] = key; row[key] = $0 }
    END { for (i = 1; i <= n; ++i) print row[order[i]] }' "$goals" > "$latest"
  awk -F'\t' 'BEGIN { printf "%-24s %-58s %-16s %-16s %-7s %s\n", "program", "subject", "goal", "figure", "", "misses by" }
    { printf "%-24s %-58s %-16s %-16s %-7s %s\n", $1, substr($2, 1, 58), $3, $4, $5, ($6 == "-" ? "" : $6) }' "$latest"
  met=$(awk -F'\t' '$5 == "met"' "$latest" | wc -l)
  missed=$(awk -F'\t' '$5 != "met"' "$latest" | wc -l)
  rm -f "$latest"
  echo "$met met, $missed missed"
fi
quiet=()
for b in "$bench_dir"/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  if ! { [ -s "$goals" ] && cut -f1 "$goals" | grep -qx "$name"; }; then quiet+=("$name"); fi
done
if [ ${#quiet[@]} -gt 0 ]; then
  echo "reporting figures with their goals in their own output only: ${quiet[*]}"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
