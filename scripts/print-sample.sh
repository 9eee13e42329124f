#!/usr/bin/env bash
# Builds the driver and its tools and runs the main job: prints the sample job examples/sample.job
# through the driver into build/sample.prn (what the printer would receive) and checks that file
# with pxldump (ZEDQ_BUILD_DIR names another build folder). Settings may be given as arguments, e.g. scripts/print-sample.sh --set nDuplex=2.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEDQ_BUILD_DIR:-build}  # the build folder
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zedq-print pxldump
"$build"/tools/zedq-print "$@" -o "$build"/sample.prn examples/sample.job
"$build"/tools/pxldump "$build"/sample.prn >"$build"/sample.txt || {
  echo "pxldump found faults in $build/sample.prn:" >&2
  tail -n 20 "$build"/sample.txt >&2
  exit 1
}
echo "decoded: $build/sample.txt ($(grep -c 'BeginPage' "$build/sample.txt") pages in the PCL XL stream, no faults)"
