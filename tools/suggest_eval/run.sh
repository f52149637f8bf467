#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Rebuilds data/SUGGESTIONS.md: the suggestion evaluation over the held-out
# corpus, beside Hunspell. Usage: tools/suggest_eval/run.sh [build dir] [corpus dir]
# (the corpus defaults to ../shared/corpus beside the checkout, as for the other data tools).
# Leaves the items and every answer of ours in the build dir: compare suggest_answers.tsv
# of two builds to see whether a change of the search changed any answer.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
corpus=${2:-$here/../shared/corpus}
cmake --build "$build" --target zl-suggest-eval -j4
nice "$build/tools/suggest_eval/zl-suggest-eval" --corpus "$corpus" --table "$here/data/ocr_confusions.tsv" \
  --out "$here/data/SUGGESTIONS.md" --items 200 --threads 4 --items-out "$build/suggest_items.tsv" \
  --answers-out "$build/suggest_answers.tsv"
