#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh               normal build in build/
#   scripts/test.sh --asan        the same suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh --fuzz        the libFuzzer targets, each run for a short time
#   scripts/test.sh --asan --fuzz both from one build (what CI runs; the fuzzers first)
# --asan and --fuzz share one clang build in build-fuzz/: every object is instrumented for the
# sanitizers and for libFuzzer's coverage, the test programs run it under the sanitizers and the
# fuzzer programs link libFuzzer's main. With CI=true the normal build carries no debug
# information (nothing in CI reads it); the sanitizer build always carries line tables, which is
# what the sanitizers' stack traces read.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

asan=0 fuzz=0
for arg in "$@"; do
  case "$arg" in
    --asan) asan=1 ;;
    --fuzz) fuzz=1 ;;
    *)
      echo "usage: scripts/test.sh [--asan] [--fuzz]" >&2
      exit 2
      ;;
  esac
done
jobs=$(nproc)

if [ "$asan" = 0 ] && [ "$fuzz" = 0 ]; then
  debug_info=full
  [ "${CI:-}" = true ] && debug_info=none
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEDQ_DEBUG_INFO=$debug_info >/dev/null
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
  exit 0
fi

# The sanitizer build (optimised lightly: the suite and the fuzzers run fast, and it compiles
# faster than -O2).
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DZEDQ_DEBUG_INFO=lines -DZEDQ_FUZZ=ON -DZEDQ_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if [ "$fuzz" = 1 ]; then
    cmake --build build-fuzz -j "$jobs" --target fuzzers
    seconds=${ZEDQ_FUZZ_SECONDS:-20}
    # Each fuzzer starts from its seeds in the repository (tests/fuzz-corpus/<fuzzer>/), copied into
    # its working corpus under build-fuzz/, where it also leaves what it finds, so that the
    # repository stays clean. As many fuzzers run at once as there are processors; each one's exit
    # status is kept.
    rm -rf build-fuzz/logs && mkdir -p build-fuzz/logs build-fuzz/artifacts
    run_fuzzer() {
      local f=$1 name corpus rc=0
      name=$(basename "$f")
      corpus=build-fuzz/corpus/$name
      mkdir -p "$corpus"
      if [ -d "tests/fuzz-corpus/$name" ]; then cp -r "tests/fuzz-corpus/$name/." "$corpus/"; fi
      "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name-" "$corpus" >"build-fuzz/logs/$name.log" 2>&1 || rc=$?
      echo "$rc" >"build-fuzz/logs/$name.rc"
    }
    for f in build-fuzz/fuzz/*; do
      [ -x "$f" ] || continue
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      echo "fuzzing $(basename "$f") for ${seconds}s"
      run_fuzzer "$f" &
    done
    wait
    failed=0
    for log in build-fuzz/logs/*.log; do
      name=$(basename "$log" .log)
      rc=$(cat "build-fuzz/logs/$name.rc" 2>/dev/null || echo 1)
      cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
      speed=$(grep -o 'exec/s: [0-9]*' "$log" | tail -n 1 || true)
      printf '%-22s %-11s %-14s exit %s\n' "$name" "${cov:-cov: ?}" "${speed:-exec/s: ?}" "$rc"
      if [ "$rc" != 0 ]; then
        failed=1
        echo "---- $name failed; the end of its log (build-fuzz/logs/$name.log):"
        tail -n 60 "$log"
      fi
    done
    if [ "$failed" != 0 ]; then
      echo "a fuzzer failed; its input is in build-fuzz/artifacts/" >&2
      exit 1
    fi
fi
# The suite after the fuzzers: the fuzz run sees only the modules the fuzzers are built with (a
# fuzzer that loads and unloads the other driver modules trips over libFuzzer's counters of a module
# no longer mapped).
if [ "$asan" = 1 ]; then
  cmake --build build-fuzz -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
fi
