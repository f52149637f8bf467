#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmarks in Release and runs them all in one go, printing every
# figure of data/PERFORMANCE.md (rates, first calls, memory) and the ratios
# ours/peer. Only ratios from one run mean anything on a shared machine.
#
# Usage: bench/run.sh [BUILD_DIR] [extra Google Benchmark flags...]
#   BUILD_DIR defaults to build-bench at the top of the checkout; JOBS (default
#   8) caps the parallel compile jobs.
# The peers (CLD2, Hunspell with en_US) are measured when their Debian
# packages are installed: libcld2-dev, libhunspell-dev, hunspell-en-us.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
[ $# -gt 0 ] && shift
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release -DZL_BUILD_TESTS=OFF -DZL_BUILD_CLI=OFF \
  -DZL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target zl_bench_memory zl_bench_first_calls zl_bench_detection zl_bench_words zl_bench_spans zl_bench_suggest
for area in memory first_calls detection words spans suggest; do
  echo "== $area"
  "$build/bench/zl_bench_$area" "$@"
done
