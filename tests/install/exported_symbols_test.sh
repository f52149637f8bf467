#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Every symbol the shared library defines for other modules belongs to the
# public interface.
set -euo pipefail
lib=$1
bad=$(nm -D --defined-only -C "$lib" | awk '{ $1=""; $2=""; sub(/^  /, ""); print }' |
  grep -v -E '^(LanguageDetector::|LanguageScores::|ZerinLanguageException::|GetExportedZerinLanguageDetector\(\)|zerin::v1::|zl_[a-z0-9_]+(@@ZERINLANGUAGE_1)?$|(typeinfo|typeinfo name|vtable) for (LanguageDetector|ZerinLanguageException)|ZERINLANGUAGE_1$)' || true)
if [ -n "$bad" ]; then
  echo "symbols outside the public interface:"
  echo "$bad"
  exit 1
fi
soname=$(objdump -p "$lib" | awk '/SONAME/ { print $2 }')
[ "$soname" = "libzerinlanguage.so.1" ] || { echo "unexpected SONAME '$soname'"; exit 1; }
echo "exported symbols: ok"
