#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build tree into a scratch prefix, then builds and runs a small
# consumer against it twice: through find_package(ZerinLanguage) and through
# pkg-config.
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
# The headers live in their own folder, none at the top of include/.
[ -f "$work/prefix/include/zerinlanguage/ZerinLanguage.h" ] || { echo "no include/zerinlanguage/ZerinLanguage.h"; exit 1; }
if ls "$work/prefix/include/"*.h >/dev/null 2>&1; then echo "headers at the top of include/"; exit 1; fi

# The library folder as the build names it (lib, lib64 or a multiarch lib/TRIPLET).
libdir=$(dirname "$(find "$work/prefix" -name 'libzerinlanguage.so.1' | head -n 1)")

cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
LD_LIBRARY_PATH="$libdir:${LD_LIBRARY_PATH:-}" "$work/cmake-build/consumer"

pcdir=$(dirname "$(find "$work/prefix" -name zerinlanguage.pc | head -n 1)")
flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs zerinlanguage)
# shellcheck disable=SC2086
"${CXX:-c++}" -std=c++20 "$consumer/consumer.cpp" -o "$work/consumer-pc" $flags
LD_LIBRARY_PATH="$libdir:${LD_LIBRARY_PATH:-}" "$work/consumer-pc"
echo "install consumer: ok"
