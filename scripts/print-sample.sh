#!/usr/bin/env bash
# Builds everything and runs the main job. Until the print host exists it lists the driver folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "driver folder build/bin:"
ls -l build/bin
