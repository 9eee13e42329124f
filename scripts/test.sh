#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --asan     AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --fuzz     clang libFuzzer build in build-fuzz/, each fuzzer run for a short time
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

mode=${1:-normal}
jobs=$(nproc)
case "$mode" in
  normal)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs"
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  --asan)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEDQ_SANITIZE=ON -DZEDQ_BENCHMARKS=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
  --fuzz)
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEDQ_FUZZ=ON -DZEDQ_BENCHMARKS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzzers
    seconds=${ZEDQ_FUZZ_SECONDS:-20}
    for f in build-fuzz/fuzz/*; do
      [ -x "$f" ] || continue
      echo "fuzzing $(basename "$f") for ${seconds}s"
      corpus="build-fuzz/corpus/$(basename "$f")"
      mkdir -p "$corpus"
      "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 3
    done
    ;;
  *)
    echo "usage: scripts/test.sh [--asan|--fuzz]" >&2
    exit 2
    ;;
esac
