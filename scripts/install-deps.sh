#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing the driver (only what is
# missing, so a prepared machine pays nothing).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libjpeg-turbo-progs libssl-dev
  fonts-liberation2 fonts-ipafont-gothic fonts-ipafont-mincho
  binutils-mingw-w64-x86-64
  ghostscript time  # scripts/benchmark-print.sh: the comparison program and the peak-memory reading
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
