#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages needed to build and test ZerinLanguage, to build
# its Debian packages and to build and test its Python side, only the ones that
# are missing. Run as root (or through sudo). Fuzzing's compiler and runtimes
# come from scripts/install-fuzz-deps.sh.
set -euo pipefail
packages=(
  # building and testing the library, the tool and the benchmarks
  cmake ninja-build g++ pkg-config libicu-dev zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev
  libzopfli-dev help2man
  # the Debian packages
  debhelper dpkg-dev fakeroot lintian git man-db
  # the Python side
  python3-dev python3-venv python3-setuptools python3-pytest pybind11-dev python3-pybind11
  python3-dask python3-distributed python3-pandas
)
bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
