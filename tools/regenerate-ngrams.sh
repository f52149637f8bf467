#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Rebuilds the trainers and regenerates, from the whole corpus, the 49 tables
# of data/ngrams/ and the close groups' word model of data/wordmodel/, with
# their licence records (data/provenance/ngrams-*.tsv, wordmodel-*.tsv), data/LICENSES.md and
# debian/copyright; or, with --check, confirms that regenerating gives the
# committed files and records byte for byte (nothing in the repository is
# touched).
#
# Usage: tools/regenerate-ngrams.sh [--check] [corpus dir] [-- n-gram trainer options]
#   corpus dir  defaults to ../shared/corpus relative to the repository
#   ZL_BUILD_DIR  build directory for the trainer (default: build-regenerate)
#   JOBS          parallel compile jobs and trainer threads (default: 6)
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi
corpus="$repo/../shared/corpus"
if [[ $# -gt 0 && "$1" != "--" ]]; then
  corpus="$1"
  shift
fi
if [[ "${1:-}" == "--" ]]; then shift; fi
if [[ ! -d "$corpus/words" ]]; then
  echo "regenerate-ngrams: no corpus at '$corpus' (expected words/ and text/ in it)" >&2
  exit 1
fi

# The licence record first: a source without a known licence stops the run
# before any table is written.
records="$(mktemp -d)"
trap 'rm -rf "$records"' EXIT
/usr/bin/python3 "$repo/tools/licenses/provenance.py" ngrams --corpus "$corpus" --tables "$repo/data/ngrams" \
  --out "$records" >/dev/null
/usr/bin/python3 "$repo/tools/licenses/provenance.py" wordmodel --corpus "$corpus" --wordmodel "$repo/data/wordmodel" \
  --out "$records" >/dev/null

build="${ZL_BUILD_DIR:-$repo/build-regenerate}"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZL_BUILD_TESTS=OFF \
  -DZL_BUILD_BENCH=OFF -DZL_BUILD_CLI=OFF >/dev/null
cmake --build "$build" --target zl_train_ngrams zl_train_wordmodel -j "${JOBS:-6}" >/dev/null
trainer="$build/tools/train_ngrams/zl_train_ngrams"
wordmodel="$build/tools/train_wordmodel/zl_train_wordmodel"

if [[ $check -eq 0 ]]; then
  "$trainer" --corpus "$corpus" --out "$repo/data/ngrams" --quiet --jobs "${JOBS:-6}" "$@"
  "$wordmodel" --corpus "$corpus" --out "$repo/data/wordmodel"
  mkdir -p "$repo/data/provenance"
  cp "$records"/ngrams-*.tsv "$records"/wordmodel-*.tsv "$repo/data/provenance/"
  /usr/bin/python3 "$repo/tools/licenses/write_licenses.py"
  /usr/bin/python3 "$repo/tools/licenses/write_copyright.py"
  echo "regenerate-ngrams: wrote $repo/data/ngrams, $repo/data/wordmodel and their licence records"
  exit 0
fi

out="$(mktemp -d)"
trap 'rm -rf "$out" "$records"' EXIT
mkdir "$out/ngrams" "$out/wordmodel"  # the trainer makes wordmodel/short
"$trainer" --corpus "$corpus" --out "$out/ngrams" --quiet --jobs "${JOBS:-6}" "$@"
"$wordmodel" --corpus "$corpus" --out "$out/wordmodel"
status=0
for kind in ngrams:txt wordmodel:tsv wordmodel/short:tsv; do
  dir="${kind%%:*}" ext="${kind#*:}"
  for file in "$repo/data/$dir"/*."$ext"; do
    name="$(basename "$file")"
    if ! cmp -s "$file" "$out/$dir/$name"; then
      echo "regenerate-ngrams: data/$dir/$name differs from a fresh regeneration" >&2
      status=1
    fi
  done
  for file in "$out/$dir"/*."$ext"; do
    name="$(basename "$file")"
    [[ -e "$repo/data/$dir/$name" ]] || { echo "regenerate-ngrams: data/$dir/$name is missing" >&2; status=1; }
  done
done
for file in "$records"/ngrams-*.tsv "$records"/wordmodel-*.tsv; do
  name="$(basename "$file")"
  if ! cmp -s "$file" "$repo/data/provenance/$name"; then
    echo "regenerate-ngrams: data/provenance/$name differs from the record of a fresh regeneration" >&2
    status=1
  fi
done
if [[ $status -eq 0 ]]; then
  echo "regenerate-ngrams: all $(ls "$out"/ngrams/*.txt | wc -l) tables and $(ls "$out"/wordmodel/*.tsv "$out"/wordmodel/short/*.tsv | wc -l) word-model files reproduce byte for byte"
fi
exit $status
