#!/usr/bin/env bash
# Every #include "folder/..." of the C++ code must point down this order, so
# a folder can be read, tested and changed knowing only what lies beneath it:
#
#   6  hosts/         the program's start, the native window, browser mode
#      cmake/         counts as hosts/: its template of the page files is built for them
#   5  app/           App, the bridge, the shell interface the hosts implement
#   4  plan/ checks/ negotiations/ databases/
#                     the household's domains; none includes another
#   3  records/       the records every domain plans, checks or negotiates over
#   2  store/         database files, the schema, settings
#   1  os/            facts of the operating system: folders, host name,
#                     desktop file types, starting programs
#   0  util/          results, logging, identifiers, timestamps
#
# A folder includes its own files and those of lower layers only. tests/,
# bench/ and fuzz/ stand above all of them and may include anything. A new
# folder of C++ code fails the test until it is given its place here.
#
# Usage: tests/layers_test.sh [source folder]   (default: this repository)
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root"

declare -A layer=(
  [util]=0 [os]=1 [store]=2 [records]=3
  [plan]=4 [checks]=4 [negotiations]=4 [databases]=4
  [app]=5 [hosts]=6
)
# Folders whose C++ code is built into another folder's layer.
declare -A part_of=([cmake]=hosts)
above_all=(tests bench fuzz)

# The folder's C++ files: sources, headers and the templates CMake fills in.
cpp_files() { find "$1" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cpp.in' \); }

failed=0
for folder in */; do
  folder="${folder%/}"
  # Build folders hold generated code and copies of nothing of ours; so do
  # the other build-* folders (the Windows build's dependencies among them).
  [ -e "$folder/CMakeCache.txt" ] && continue
  [[ "$folder" == build-* ]] && continue
  [ "$folder" = frontend ] && continue
  [[ " ${above_all[*]} " == *" $folder "* ]] && continue
  [ -n "$(cpp_files "$folder" | head -n 1)" ] || continue
  home="${part_of[$folder]:-$folder}"
  if [ -z "${layer[$home]:-}" ]; then
    echo "$folder/: C++ code in a folder with no place in the order of layers" >&2
    failed=1
    continue
  fi
  while IFS= read -r hit; do
    # hit is FILE:LINE:#include "TARGET"
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")"
    case "$target" in
      */*) ;;
      *) continue ;;  # a file beside the includer
    esac
    to="${target%%/*}"
    if [[ "$target" == *..* ]]; then
      echo "$file:$line: \"$target\" climbs out of its folder; name it from the top" >&2
      failed=1
    elif [ "$to" = "$folder" ] || [ "$to" = "$home" ]; then
      continue
    elif [ -z "${layer[$to]:-}" ]; then
      echo "$file:$line: \"$target\" is in no layer" >&2
      failed=1
    elif [ "${layer[$to]}" -ge "${layer[$home]}" ]; then
      echo "$file:$line: $folder/ (layer ${layer[$home]}) includes \"$target\" (layer ${layer[$to]})" >&2
      failed=1
    fi
  done < <(cpp_files "$folder" | sort | xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)
done

if [ "$failed" -ne 0 ]; then
  echo "layers: some includes point up or sideways (see the order in tests/layers_test.sh)" >&2
  exit 1
fi
echo "layers: every include points down"
