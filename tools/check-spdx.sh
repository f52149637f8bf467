#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that every source file carries the licence line as its first line
# (after a shebang): "// SPDX-License-Identifier: Apache-2.0" in C, C++ and
# assembler (or "/* SPDX-License-Identifier: Apache-2.0 */", as a C header for
# C89 compilers writes it), "# SPDX-License-Identifier: Apache-2.0" in CMake,
# shell and Python. Test inputs (fuzz/corpus/, fixtures) are data, not source.
#
# Usage: tools/check-spdx.sh [REPOSITORY]   (default: the one holding this script)
set -euo pipefail
repo="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$repo"
spdx='SPDX-License-Identifier: Apache-2.0'
dirs=()
for d in src include cli tools bench fuzz tests python examples scripts; do
  [[ -d $d ]] && dirs+=("$d")
done

bad=0
count=0
while IFS= read -r -d '' file; do
  case "$file" in
    *.c | *.cc | *.cpp | *.cxx | *.h | *.hh | *.hpp | *.inc | *.ipp | *.S | *.s) want="// $spdx" ;;
    *.py | *.pyi | *.pyx | *.sh | *.bash | *.cmake | */CMakeLists.txt | *.toml | *.cfg) want="# $spdx" ;;
    *)
      # A script without an extension is known by its shebang.
      [[ -x $file ]] && head -c 2 "$file" | grep -q '^#!' || continue
      want="# $spdx" ;;
  esac
  count=$((count + 1))
  first=$(head -n 1 "$file")
  if [[ $first == '#!'* ]]; then
    first=$(sed -n 2p "$file")
  fi
  if [[ $first != "$want" && ! ($want == //* && $first == "/* $spdx */") ]]; then
    echo "check-spdx: $file: the first line (after a shebang) must be: $want" >&2
    bad=$((bad + 1))
  fi
done < <(find "${dirs[@]}" \( -path fuzz/corpus -o -name fixtures -o -name '*Fixtures' -o -name __pycache__ \
  -o -name '.*' \) -prune -o -type f -print0 | sort -z)

if [[ $bad -ne 0 ]]; then
  echo "check-spdx: $bad of $count source files lack the licence line" >&2
  exit 1
fi
echo "check-spdx: all $count source files carry the licence line"
