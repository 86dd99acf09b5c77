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
  'shell/tray/gtk/item.cpp|#include "shell/glib/gobject_ptr.h"|pass'
  'desktop/notices/command.cpp|#include "service/home_origin.h"|pass'
  'url/url.cpp|#include "app/main_window.h"|fail'
  'shell/api/window.h|#include "shell/window/zoom_steps.h"|fail'
  'shell/window/zoom_steps.h|#include "shell/window/gtk/find_bar.h"|fail'
  'base/unique_fd.h|#include "shell/api/names.h"|fail'
  'service/home_origin.cpp|#include "navigation/navigation_policy.h"|fail'
  'navigation/policy.cpp|#include "desktop/download_naming/download_name.h"|fail'
  'desktop/notices/command.cpp|#include "shell/assembly/gtk/web_shell.h"|fail'
  'app/main_window.cpp|#include "shell/glib/gobject_ptr.h"|fail'
  'shell/window/window_state_file.cpp|#include <gio/gio.h>|fail'
  'navigation/policy.cpp|#include <webkit2/webkit2.h>|fail'
  'shell/window/gtk/web_view_window.cpp|#include "shell/web/gtk/view_callbacks.h"|pass'
  'shell/assembly/gtk/web_shell.cpp|#include "shell/window/gtk/web_view_window.h"|pass'
  'navigation/navigation_policy.cpp|#include "navigation/sign_in/browser_sign_in.h"|pass'
  'shell/window/gtk/context_menu.cpp|#include "shell/assembly/gtk/web_shell.h"|fail'
  'shell/web/gtk/view_callbacks.cpp|#include "shell/downloads/gtk/download_signals.h"|fail'
  'shell/glib/main_thread.cpp|#include "shell/downloads/gtk/download_panel.h"|fail'
  'navigation/sign_in/browser_sign_in.cpp|#include "navigation/navigation_policy.h"|fail'
  'desktop/notices/command.cpp|#include "desktop/download_naming/download_name.h"|fail'
  'shell/new_concern/thing.cpp|#include "shell/api/window.h"|fail'
  'shell/glib/main_thread.cpp|#include <gio/gio.h>|fail'
  'shell/tray/gtk/item.cpp|#include <gio/gio.h>|pass'
  'shell/glib/main_thread.cpp|#include <gtk/gtk.h>|fail'
  'shell/glib/main_thread.cpp|#include <webkit2/webkit2.h>|fail'
  'shell/tray/gtk/item.cpp|#include "shell/window/gtk/find_bar.h"|fail'
  'navigation/policy.cpp|#include "shell/glib/main_thread.h"|fail'
)

for case in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$case"
  tree=$(mktemp -d -t tovaru-layering.XXXXXX)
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
