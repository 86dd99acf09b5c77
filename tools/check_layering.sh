#!/usr/bin/env bash
# Includes point down: src/app is the composition root on top; the features
# (src/navigation, src/desktop) sit under it; src/common holds what they
# share; src/shell's interfaces and src/url are the ground. A lower folder
# that includes a higher one is reported here, so the layers cannot drift
# back into importing each other.
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
rank() {
  case $1 in
    url) echo 0 ;; shell) echo 1 ;; common) echo 2 ;;
    navigation|desktop) echo 3 ;; app) echo 4 ;; *) echo 9 ;;
  esac
}
status=0
while IFS=: read -r file _ line; do
  from=${file#"$src"/}; from=${from%%/*}
  to=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
  [ "$to" = "$line" ] && continue
  [ "$(rank "$from")" = 9 ] || [ "$(rank "$to")" = 9 ] && continue
  # The two features stay apart from each other as well as from above.
  if (($(rank "$to") > $(rank "$from"))) || { [ "$from" != "$to" ] && (($(rank "$to") == $(rank "$from"))); }; then
    echo "upward include: $file includes $to/ ($line)"
    status=1
  fi
done < <(grep -rn '#include "' "$src" --include='*.h' --include='*.cpp')
exit $status
