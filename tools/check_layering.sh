#!/usr/bin/env bash
# Includes point down: src/app is the composition root on top; the features
# (src/navigation, src/desktop) sit under it; src/common holds what they
# share; src/shell's interfaces and src/url are the ground. A lower folder
# that includes a higher one, or one feature that includes the other, is
# reported here, so the layers cannot drift back into importing each other.
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2
grep -rn -E '#include "[a-z_]+/' --include='*.h' --include='*.cpp' . | awk '
  BEGIN { rank["url"] = 0; rank["shell"] = 1; rank["common"] = 2
          rank["navigation"] = 3; rank["desktop"] = 3; rank["app"] = 4 }
  {
    split(substr($0, 3), path, "/"); from = path[1]
    match($0, /#include "[a-z_]+\//); to = substr($0, RSTART + 10, RLENGTH - 11)
    if (!(from in rank) || !(to in rank) || from == to) next
    if (rank[to] >= rank[from]) { print "upward include: " $0; bad = 1 }
  }
  END { exit bad }'
