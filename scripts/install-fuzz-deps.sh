#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs, when missing, what fuzzing needs beyond scripts/install-deps.sh:
# clang 14 with libFuzzer and the sanitizer runtimes (about 200 MB). Run as
# root (or through sudo).
set -euo pipefail
packages=(clang-14 libclang-rt-14-dev)
bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
