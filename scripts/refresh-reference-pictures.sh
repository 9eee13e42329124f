#!/usr/bin/env bash
# Rewrites the reference pictures of the sheets' pages and dialogs (tests/pictures/reference/MODEL/
# NAME.png, checked by reference_pictures_tests) from the current build, after a change to them has
# been reviewed: builds zedq-gallery, draws every picture on its fixed host state and replaces the
# references with them (pictures no longer drawn are removed). Look at what changed before
# committing it: `git status tests/pictures/reference`, and build/gallery/index.html.
# ZEDQ_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEDQ_BUILD_DIR:-build}  # the build folder
reference=tests/pictures/reference
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 3 --target zedq-gallery
fresh="$build"/gallery
rm -rf "$fresh"
"$build"/tools/zedq-gallery -o "$fresh"
mkdir -p "$reference"
find "$reference" -name '*.png' -delete
find "$reference" -mindepth 1 -type d -empty -delete
(cd "$fresh" && find . -name '*.png' -print0 | xargs -0 cp --parents -t "$OLDPWD/$reference")
echo "the pictures with their names: $fresh/index.html"
echo "references rewritten from the current build: $(find "$reference" -name '*.png' | wc -l) pictures in $reference"
git status --short -- "$reference" || true
