#!/usr/bin/env bash
# Benchmark of the main job: prints the sample job (examples/sample.job) and a generated 50-page
# text document through the driver several times and reports pages per second and bytes per page.
#   scripts/benchmark-print.sh [RUNS]     (default 5 runs of each job; the best run counts)
# Uses build/ or ZEDQ_BUILD_DIR (built first when missing); the host state is a fresh temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEDQ_BUILD_DIR:-build}  # the build folder
runs=${1:-5}
if [ ! -x "$build"/tools/zedq-print ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zedq-print pxldump
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZEDQ_HOST_ROOT="$work/host"

# The 50-page text document: a heading and 40 lines of body text in two faces on every page.
text="$work/text50.job"
{
  echo 'document "Fifty pages of text"'
  for p in $(seq 1 50); do
    echo "page"
    echo "  font \"Arial\" size=16 bold"
    echo "  text 300 400 \"Chapter $p\""
    echo "  font \"Times New Roman\" size=10"
    for l in $(seq 1 40); do
      echo "  text 300 $((500 + l * 120)) \"Line $l of page $p: the quick brown fox jumps over the lazy dog, 0123456789.\""
    done
    echo "end"
  done
} >"$text"

# One job: the best of $runs runs (wall time of the whole command: start-up, device mode, the job).
bench() {
  local name=$1 job=$2 pages=$3 best="" bytes=0
  for _ in $(seq 1 "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$build"/tools/zedq-print --quiet -o "$work/out.prn" "$job"
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  bytes=$(stat -c %s "$work/out.prn")
  "$build"/tools/pxldump "$work/out.prn" >/dev/null || { echo "$name: the printer file has faults" >&2; exit 1; }
  awk -v n="$name" -v p="$pages" -v t="$best" -v b="$bytes" \
    'BEGIN { printf "%-22s %3d pages  %7.3f s  %8.1f pages/s  %9.0f bytes/page\n", n, p, t, p / t, b / p }'
}

echo "main job benchmark: best of $runs runs each"
bench "sample job" examples/sample.job "$(grep -c '^page' examples/sample.job)"
bench "50-page text document" "$text" 50
