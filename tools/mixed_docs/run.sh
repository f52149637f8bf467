#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Rewrites data/SPANS.md: builds the development set (or takes one), builds
# mixed documents from the odd lines of its sentences (the settings were
# chosen on the even lines with `zl_mixed_docs --tune`) and measures them.
#
# Usage: tools/mixed_docs/run.sh <development set dir>
#   (make one with tools/devset: zl_devset --corpus ... --udhr ... --out DIR)
#   ZL_BUILD_DIR   build directory (default: build-spans)
#   JOBS           compile jobs and evaluation threads (default: 4)
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
devset="${1:?usage: tools/mixed_docs/run.sh <development set dir>}"
if [[ ! -d "$devset/sentences" ]]; then
  echo "mixed_docs/run.sh: no sentences/ in '$devset'" >&2
  exit 1
fi
build="${ZL_BUILD_DIR:-$repo/build-spans}"
# A build directory of its own is set up lean; an existing one is left as it is.
if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake "$build" >/dev/null
else
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZL_BUILD_TESTS=OFF -DZL_BUILD_BENCH=OFF \
    -DZL_BUILD_CLI=OFF >/dev/null
fi
cmake --build "$build" --target zl_mixed_docs -j "${JOBS:-4}" >/dev/null
"$build/tools/mixed_docs/zl_mixed_docs" --devset "$devset" --half odd --documents 400 --jobs "${JOBS:-4}" \
  --out "$repo/data/SPANS.md"
echo "mixed_docs/run.sh: wrote $repo/data/SPANS.md"
