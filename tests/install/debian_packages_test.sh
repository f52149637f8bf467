#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Debian packages, as a distribution would build and use them: builds
# libzerinlanguage1, libzerinlanguage-dev and zerin-language with
# dpkg-buildpackage in a fresh clone of the committed tree, runs lintian on
# them (no error allowed), installs them on this machine, then builds and runs
# the tiny consumer against the installed development package through
# find_package and through pkg-config, and checks the manual page and that no
# installed binary carries a RUNPATH. The packages are removed again at the
# end. Needs root (it installs packages); run from CI.
#
# Usage: tests/install/debian_packages_test.sh [REPOSITORY]
set -euo pipefail
repo="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
work=$(mktemp -d)
packages=(libzerinlanguage1 libzerinlanguage-dev zerin-language)
cleanup() {
  dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "debian packages: $*" >&2; exit 1; }

git clone -q "$repo" "$work/zerinlanguage"
(cd "$work/zerinlanguage" &&
  DEB_BUILD_OPTIONS="parallel=${JOBS:-4}" dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log" >&2; fail "dpkg-buildpackage failed"; }
for p in "${packages[@]}"; do
  [[ -f $(echo "$work/${p}_"*_*.deb) ]] || fail "no package $p was built"
done

# lintian: errors fail; the warnings and notes are printed for the record.
lintian --fail-on error --display-info "$work"/zerinlanguage_*.changes || fail "lintian reports errors"

debs=()
for p in "${packages[@]}"; do debs+=("$(echo "$work/${p}_"*_*.deb)"); done
dpkg -i "${debs[@]}" >/dev/null || fail "the packages do not install"

# The consumer, against the installed package only.
consumer="$repo/tests/install/consumer"
cmake -S "$consumer" -B "$work/consumer-cmake" >/dev/null || fail "find_package(ZerinLanguage) failed"
cmake --build "$work/consumer-cmake" >/dev/null || fail "the consumer does not build with find_package"
"$work/consumer-cmake/consumer" || fail "the find_package consumer failed"
# shellcheck disable=SC2046
c++ -std=c++20 "$consumer/consumer.cpp" -o "$work/consumer-pc" $(pkg-config --cflags --libs zerinlanguage) ||
  fail "the consumer does not build with pkg-config"
"$work/consumer-pc" || fail "the pkg-config consumer failed"
[[ -f /usr/include/zerinlanguage/ZerinLanguage.h && ! -e /usr/include/ZerinLanguage.h ]] ||
  fail "the header is not in /usr/include/zerinlanguage/ alone"

# The manual page and the tool.
man -w zerin-language >/dev/null || fail "no manual page zerin-language(1)"
MANWIDTH=80 man zerin-language 2>/dev/null | grep -q "isword" || fail "the manual page does not describe the commands"
[[ $(echo "Où est la gare ? Je cherche le train pour Lyon." | zerin-language detect) == fr ]] ||
  fail "the installed tool does not answer fr"

# No RUNPATH or RPATH in anything installed.
for f in /usr/bin/zerin-language /usr/lib/*/libzerinlanguage.so.1; do
  if readelf -d "$f" | grep -q -E '\((RPATH|RUNPATH)\)'; then
    fail "$f carries a RUNPATH"
  fi
done
echo "debian packages: built, lintian clean of errors, installed; consumer (find_package, pkg-config), man page and no RUNPATH: ok"
