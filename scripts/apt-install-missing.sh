#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs those of the Debian packages named that are not installed yet.
# Run as root (or through sudo). Used by install-deps.sh and install-fuzz-deps.sh.
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
