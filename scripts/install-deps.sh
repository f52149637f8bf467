#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages needed to build and test ZerinLanguage, only the
# ones that are missing. Run as root (or through sudo).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libicu-dev zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev libzopfli-dev
  clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
