#!/usr/bin/env bash
# Benchmark of the main job: prints the sample job (examples/sample.job) and a generated 50-page
# text document through the driver several times and reports pages per second and bytes per page;
# then prints the same 50 pages of text, as PostScript, through Ghostscript's PCL XL colour device
# (pxlcolor) and sets the two side by side: the processor time (user + system) of the whole
# zedq-print process against that of the whole gs process, and their ratio.
#   scripts/benchmark-print.sh [RUNS]     (default 5 runs of each job; the best run counts)
# Fails when zedq-print takes more processor time than Ghostscript (a ratio above 1.0).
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
if ! command -v gs >/dev/null; then
  echo "installing: ghostscript"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends ghostscript >/dev/null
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

# Processor time (user + system, seconds) of one command, whose output is thrown away.
cpu_time() {
  local t
  t=$( { TIMEFORMAT='%3U %3S'; time "$@" >/dev/null 2>"$work/stderr"; } 2>&1) || {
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

# The 50-page text document against Ghostscript, runs taken in turn so that both see the same
# load on the machine; the best processor time of each counts.
zedq_best="" gs_best=""
for _ in $(seq 1 "$runs"); do
  zedq_best=$(best_of "$zedq_best" "$(cpu_time "$build"/tools/zedq-print --quiet -o "$work/out.prn" "$text")")
  gs_best=$(best_of "$gs_best" "$(cpu_time gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlcolor \
    -sOutputFile="$work/gs.pxl" "$ps")")
done
[ -s "$work/gs.pxl" ] || { echo "Ghostscript wrote no output" >&2; exit 1; }
echo "50-page text document, processor time of the whole process (best of $runs runs):"
awk -v z="$zedq_best" -v g="$gs_best" -v v="gs $(gs --version) pxlcolor" 'BEGIN {
  printf "  %-22s %7.3f s\n", "zedq-print", z
  printf "  %-22s %7.3f s\n", v, g
  printf "  %-22s %7.2f\n", "ratio zedq-print / gs", z / g
}'
# The main job must not take more processor time than Ghostscript on the same pages.
if ! awk -v z="$zedq_best" -v g="$gs_best" 'BEGIN { exit !(z <= g) }'; then
  echo "zedq-print takes more processor time than Ghostscript on the 50-page text document" >&2
  exit 1
fi
