#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Writes the manual page zerin-language(1) with help2man: the tool's --help and
# --version make the page, and each command's --help becomes a subsection of
# COMMANDS, so the page says exactly what the tool says.
#
# Usage: cli/make-manpage.sh HELP2MAN TOOL OUT
set -euo pipefail
help2man=$1
tool=$2
out=$3
include=$(mktemp)
trap 'rm -f "$include" "$out.tmp"' EXIT

# roff: backslashes doubled, and a line that starts with a dot or an
# apostrophe (a request to roff) is protected by a zero-width character.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

{
  echo "[COMMANDS]"
  for command in detect languages isword hyphen; do
    echo ".SS $command"
    echo ".nf"
    "$tool" "$command" --help | roff_text
    echo ".fi"
  done
  echo "[SEE ALSO]"
  echo "The library's README.md, and data/LICENSES.md for the licences of the built-in data."
} > "$include"

"$help2man" --no-info --no-discard-stderr --section=1 \
  --name="identify the language of text and check words against built-in dictionaries" \
  --include="$include" --output="$out.tmp" "$tool"
mv "$out.tmp" "$out"
