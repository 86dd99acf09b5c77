#!/usr/bin/env bash
# The layering check against small trees: each case writes one file with one
# include into an otherwise empty src/ and says whether the check must pass.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layering.sh
failures=0

# file | its include line | expected verdict
cases=(
  'navigation/policy.cpp|#include "shell/api/window.h"|pass'
  'navigation/policy.cpp|#include "shell/window/zoom_steps.h"|pass'
  'shell/window/gtk/find_bar.cpp|#include <gtk/gtk.h>|pass'
  'shell/tray/gtk/item.cpp|#include "shell/runtime/gtk/gobject_ptr.h"|pass'
  'desktop/notices/command.cpp|#include "common/home_origin.h"|pass'
  'url/url.cpp|#include "app/main_window.h"|fail'
  'shell/api/window.h|#include "shell/window/zoom_steps.h"|fail'
  'shell/window/zoom_steps.h|#include "shell/window/gtk/find_bar.h"|fail'
  'base/unique_fd.h|#include "shell/api/names.h"|fail'
  'common/fatal.cpp|#include "navigation/navigation_policy.h"|fail'
  'navigation/policy.cpp|#include "desktop/downloads/download_name.h"|fail'
  'desktop/notices/command.cpp|#include "shell/web/gtk/web_shell.h"|fail'
  'app/main_window.cpp|#include "shell/runtime/gtk/gobject_ptr.h"|fail'
  'shell/window/window_state_file.cpp|#include <gio/gio.h>|fail'
  'navigation/policy.cpp|#include <webkit2/webkit2.h>|fail'
)

for case in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$case"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then verdict=pass; else verdict=fail; fi
  rm -rf "$tree"
  if [ "$verdict" != "$expected" ]; then
    echo "FAILED: $file with '$line' should $expected the check"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) of ${#cases[@]} layering cases as expected"
[ "$failures" -eq 0 ]
