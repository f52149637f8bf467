#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs, when missing, what fuzzing needs beyond scripts/install-deps.sh:
# clang 14 with libFuzzer and the sanitizer runtimes (about 200 MB). Run as
# root (or through sudo).
set -euo pipefail
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
