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
    ;;
  *)
    echo "usage: scripts/test.sh [--asan|--fuzz]" >&2
    exit 2
    ;;
esac
