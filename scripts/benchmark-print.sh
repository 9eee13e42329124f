#!/usr/bin/env bash
# Benchmark of the main job: prints the sample job (examples/sample.job) and a generated 50-page
# text document through the driver several times and reports pages per second and bytes per page;
# then prints the same pages, as PostScript, through Ghostscript's PCL XL colour device (pxlcolor)
# and sets the two side by side: the processor time (user + system) of the whole zedq-print
# process against that of the whole gs process, and their ratio beside its goal (the text document
# at most 0.5, the sample job at most 1.0). Last, the peak memory of zedq-print on 10 and on 1,000
# pages of text, which must not grow with the pages.
#   scripts/benchmark-print.sh [RUNS]     (default 5 runs of each job; the best run counts)
# Fails when a ratio is above its goal or the 1,000 pages take more memory than the 10.
# Runs are pinned to one processor (taskset) when it is there, so that both programs see the same.
# Uses build/ or ZEDQ_BUILD_DIR (built first when missing); the host state is a fresh temporary folder.
# Ghostscript (Debian's ghostscript package) is installed when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEDQ_BUILD_DIR:-build}  # the build folder
runs=${1:-5}
if [ ! -x "$build"/tools/zedq-print ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zedq-print pxldump
fi
if ! command -v gs >/dev/null || [ ! -x /usr/bin/time ]; then
  echo "installing: ghostscript time"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends ghostscript time >/dev/null
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')")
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

# The same 50 pages as PostScript: A4 at 600 dots per inch, the job's device pixels turned into
# points from the top of the page; Helvetica-Bold and Times-Roman, Ghostscript's metric
# equivalents of Arial bold and Times New Roman.
ps="$work/text50.ps"
{
  echo '%!PS-Adobe-3.0'
  echo '%%Pages: 50'
  echo '/P { 72 mul 600 div } def'
  echo '/T { exch P 842 3 -1 roll P sub moveto show } def  % (text) x y T'
  echo '/H /Helvetica-Bold findfont 16 scalefont def'
  echo '/B /Times-Roman findfont 10 scalefont def'
  for p in $(seq 1 50); do
    echo "%%Page: $p $p"
    echo '<< /PageSize [595 842] >> setpagedevice'
    echo "H setfont (Chapter $p) 300 400 T"
    echo 'B setfont'
    for l in $(seq 1 40); do
      echo "(Line $l of page $p: the quick brown fox jumps over the lazy dog, 0123456789.) 300 $((500 + l * 120)) T"
    done
    echo 'showpage'
  done
  echo '%%EOF'
} >"$ps"

# The sample job as PostScript (scripts/job-to-ps.py): the same text, shapes, photograph and
# gradients (rectangles as axial shadings, the triangle as a Gouraud-shaded triangle).
sample_ps="$work/sample.ps"
python3 scripts/job-to-ps.py examples/sample.job >"$sample_ps"

# Processor time (user + system, seconds) of one command, whose output is thrown away.
cpu_time() {
  local t
  t=$( { TIMEFORMAT='%3U %3S'; time "${pin[@]}" "$@" >/dev/null 2>"$work/stderr"; } 2>&1) || {
    cat "$work/stderr" >&2
    return 1
  }
  awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}

best_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# One job: the best of $runs runs (wall time of the whole command: start-up, device mode, the job).
bench() {
  local name=$1 job=$2 pages=$3 best="" bytes=0
  for _ in $(seq 1 "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$build"/tools/zedq-print --quiet -o "$work/out.prn" "$job"
    end=$(date +%s.%N)
    best=$(best_of "$best" "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
  done
  bytes=$(stat -c %s "$work/out.prn")
  "$build"/tools/pxldump "$work/out.prn" >/dev/null || { echo "$name: the printer file has faults" >&2; exit 1; }
  awk -v n="$name" -v p="$pages" -v t="$best" -v b="$bytes" \
    'BEGIN { printf "%-22s %3d pages  %7.3f s  %8.1f pages/s  %9.0f bytes/page\n", n, p, t, p / t, b / p }'
}

echo "main job benchmark: best of $runs runs each"
bench "sample job" examples/sample.job "$(grep -c '^page' examples/sample.job)"
bench "50-page text document" "$text" 50

# A job against Ghostscript on the same pages, runs taken in turn so that both see the same load
# on the machine; the best processor time of each counts. Prints the ratio beside its goal and
# notes a ratio above it.
failed=0
compare() {
  local name=$1 job=$2 ps=$3 goal=$4 zedq_best="" gs_best=""
  for _ in $(seq 1 "$runs"); do
    zedq_best=$(best_of "$zedq_best" "$(cpu_time "$build"/tools/zedq-print --quiet -o "$work/out.prn" "$job")")
    rm -f "$work/gs.pxl"
    gs_best=$(best_of "$gs_best" "$(cpu_time gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlcolor \
      -sOutputFile="$work/gs.pxl" "$ps")")
  done
  [ -s "$work/gs.pxl" ] || { echo "Ghostscript wrote no output for the $name" >&2; exit 1; }
  echo "$name, processor time of the whole process (best of $runs runs):"
  awk -v z="$zedq_best" -v g="$gs_best" -v goal="$goal" -v v="gs $(gs --version) pxlcolor" 'BEGIN {
    printf "  %-22s %7.3f s\n", "zedq-print", z
    printf "  %-22s %7.3f s\n", v, g
    printf "  %-22s %7.2f   (goal: at most %.2f)\n", "ratio zedq-print / gs", z / g, goal
  }'
  if ! awk -v z="$zedq_best" -v g="$gs_best" -v goal="$goal" 'BEGIN { exit !(z <= goal * g) }'; then
    echo "zedq-print takes more than $goal of Ghostscript's processor time on the $name" >&2
    failed=1
  fi
}
compare "50-page text document" "$text" "$ps" 0.5
compare "sample job" examples/sample.job "$sample_ps" 1.0

# Peak memory (maximum resident set) of zedq-print on 10 and on 1,000 pages of text: a job holds
# one page at a time, so the longer job must not take more.
pages_job() {
  local n=$1
  echo "document \"$n pages\""
  for p in $(seq 1 "$n"); do
    echo "page"
    echo "  font \"Times New Roman\" size=10"
    for l in $(seq 1 40); do
      echo "  text 300 $((500 + l * 120)) \"Line $l of page $p: the quick brown fox jumps over the lazy dog, 0123456789.\""
    done
    echo "end"
  done
}
pages_job 10 >"$work/pages10.job"
pages_job 1000 >"$work/pages1000.job"
peak_kb() {
  /usr/bin/time -f %M -o "$work/peak" "$build"/tools/zedq-print --quiet -o "$work/out.prn" "$1" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  cat "$work/peak"
}
peak10=$(peak_kb "$work/pages10.job")
peak1000=$(peak_kb "$work/pages1000.job")
echo "peak memory of zedq-print (maximum resident set):"
printf '  %-22s %7d KB\n  %-22s %7d KB   (goal: at most that of 10 pages)\n' "10 pages" "$peak10" "1,000 pages" "$peak1000"
# A few pages of slack for the allocator's rounding.
if [ "$peak1000" -gt $((peak10 + 256)) ]; then
  echo "zedq-print takes more memory on 1,000 pages than on 10" >&2
  failed=1
fi
exit "$failed"
