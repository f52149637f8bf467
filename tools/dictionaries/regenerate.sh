#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Rebuilds the dictionary container data/ZerinDictionaries.pdf from the corpus,
# the allowed Debian spelling dictionaries and the Tesseract models' word lists
# (installed when missing).
#
#   tools/dictionaries/regenerate.sh [CORPUS] [--check] [--allocate TOTAL]
#
# CORPUS defaults to ../shared/corpus (relative to the repository). With
# --check the container is rebuilt into the build folder and compared byte for
# byte with the committed file; nothing in the repository changes. Without it
# the container, data/DICTIONARIES.md (figures, coverage beside hunspell) and
# the dictionaries' licence records (data/provenance/dictionary-*.tsv, with
# data/LICENSES.md and debian/copyright made from them) are replaced; --check
# compares the records too. --allocate TOTAL first rewrites
# tools/dictionaries/budgets.tsv, spending TOTAL nodes by coverage gained per
# node (allocate_budgets.py). Word lists
# and spelling-checker answers are cached in $ZL_DICTIONARY_CACHE (default
# build-dictionaries/cache); the build folder is $ZL_DICTIONARY_BUILD
# (default build-dictionaries); $ZL_DICTIONARY_JOBS languages are prepared at
# once (default 8; each worker needs up to 2 GB) and the tools are compiled
# with $ZL_DICTIONARY_BUILD_JOBS parallel jobs (default 6). The container
# builder needs libzopfli-dev (scripts/install-deps.sh installs it).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
corpus="$repo/../shared/corpus"
check=0
allocate=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --allocate)
      [ $# -ge 2 ] || { echo "regenerate.sh: --allocate needs a node total" >&2; exit 2; }
      allocate="$2"; shift ;;
    -*) echo "regenerate.sh: unknown option $1" >&2; exit 2 ;;
    *) corpus="$1" ;;
  esac
  shift
done
if [ "$check" = 1 ] && [ -n "$allocate" ]; then
  echo "regenerate.sh: --check compares with the committed budgets; leave out --allocate" >&2
  exit 2
fi
# Debian's interpreter: the list step needs its python3-regex.
python=/usr/bin/python3
if [ ! -d "$corpus/words" ]; then
  echo "regenerate.sh: $corpus: not a corpus folder (no words/)" >&2
  exit 1
fi

build="${ZL_DICTIONARY_BUILD:-$repo/build-dictionaries}"
cache="${ZL_DICTIONARY_CACHE:-$build/cache}"
lists="$build/lists"
mkdir -p "$build" "$cache" "$lists"

if ! { cmake -S "$repo" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DZL_BUILD_TESTS=OFF -DZL_BUILD_BENCH=OFF -DZL_BUILD_CLI=OFF &&
       cmake --build "$build/cmake" -j"${ZL_DICTIONARY_BUILD_JOBS:-6}" --target zl-dictionary-build zl-dictionary-coverage; } \
     > "$build/tools-build.log" 2>&1; then
  tail -20 "$build/tools-build.log" >&2
  echo "regenerate.sh: building the tools failed (log: $build/tools-build.log)" >&2
  exit 1
fi

"$python" "$repo/tools/dictionaries/prepare_wordlists.py" --corpus "$corpus" --cache "$cache" --out "$lists" \
  --jobs "${ZL_DICTIONARY_JOBS:-8}"

tool="$build/cmake/tools/dictionaries"
if [ -n "$allocate" ]; then
  "$tool/zl-dictionary-build" --lists "$lists" --curve "$build/curve.tsv"
  "$python" "$repo/tools/dictionaries/allocate_budgets.py" --lists "$lists" --curve "$build/curve.tsv" \
    --corpus "$corpus" --total "$allocate" --out "$repo/tools/dictionaries/budgets.tsv"
fi

out="$build/ZerinDictionaries.pdf"
"$tool/zl-dictionary-build" --lists "$lists" \
  --budgets "$repo/tools/dictionaries/budgets.tsv" --out "$out" --stats "$build/stats.tsv"

if [ "$check" = 1 ]; then
  if cmp -s "$out" "$repo/data/ZerinDictionaries.pdf"; then
    echo "regenerate.sh: identical to data/ZerinDictionaries.pdf ($(stat -c %s "$out") bytes)"
    for record in "$lists"/provenance/dictionary-*.tsv; do
      if ! cmp -s "$record" "$repo/data/provenance/$(basename "$record")"; then
        echo "regenerate.sh: data/provenance/$(basename "$record") differs from the record of the rebuild" >&2
        exit 1
      fi
    done
  else
    echo "regenerate.sh: rebuilt container differs from data/ZerinDictionaries.pdf" >&2
    exit 1
  fi
else
  "$tool/zl-dictionary-coverage" --corpus "$corpus" --container "$out" > "$build/coverage.md"
  "$python" "$repo/tools/dictionaries/evaluate.py" --coverage-tool "$tool/zl-dictionary-coverage" \
    --corpus "$corpus" --container "$out" --out "$build/evaluation.md"
  "$python" "$repo/tools/dictionaries/evaluate.py" --coverage-tool "$tool/zl-dictionary-coverage" \
    --corpus "$corpus" --container "$out" --compounds --codes da,de,nl,no,sv --out "$build/compounds.md"
  "$python" "$repo/tools/dictionaries/write_report.py" --lists "$lists" --stats "$build/stats.tsv" \
    --coverage "$build/coverage.md" --evaluation "$build/evaluation.md" \
    --compounds-evaluation "$build/compounds.md" --container "$out" \
    --budgets "$repo/tools/dictionaries/budgets.tsv" --out "$build/DICTIONARIES.md"
  cp "$out" "$repo/data/ZerinDictionaries.pdf.tmp"
  mv "$repo/data/ZerinDictionaries.pdf.tmp" "$repo/data/ZerinDictionaries.pdf"
  cp "$build/DICTIONARIES.md" "$repo/data/DICTIONARIES.md.tmp"
  mv "$repo/data/DICTIONARIES.md.tmp" "$repo/data/DICTIONARIES.md"
  mkdir -p "$repo/data/provenance"
  rm -f "$repo"/data/provenance/dictionary-*.tsv
  cp "$lists"/provenance/dictionary-*.tsv "$repo/data/provenance/"
  /usr/bin/python3 "$repo/tools/licenses/write_licenses.py"
  /usr/bin/python3 "$repo/tools/licenses/write_copyright.py"
  echo "regenerate.sh: wrote data/ZerinDictionaries.pdf ($(stat -c %s "$out") bytes) and data/DICTIONARIES.md"
fi
