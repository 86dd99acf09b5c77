#!/usr/bin/env bash
# Includes point down. Every folder of src/ has a rank:
#
#   url < base < shell/api < shell/<concern> < shell/<concern>/gtk
#       < common < the features (navigation, desktop) < app
#
# and an include may only reach a folder of the same or a lower rank. On top
# of the ranks:
#   - the two features never include each other;
#   - nothing above the shell includes a gtk/ folder: the features and the
#     composition root see the shell through shell/api and the toolkit-free
#     part of a capability, and the GTK side is bound at link time;
#   - only a gtk/ folder includes GTK, GDK, WebKit, libsoup or GIO (whose
#     header brings the D-Bus API); plain GLib is fine everywhere.
# Each offending line is printed and the script exits 1.
#
# Usage: tools/check_layering.sh [SRC_DIR]   (default: the project's src/)
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' --include='*.h' --include='*.cpp' . | awk '
  # The folder a path belongs to, as a layer name.
  function layer(path,    parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == "shell") {
      if (parts[2] == "api") return "shell/api"
      if (n >= 4 && parts[3] == "gtk") return "shell/concern/gtk"
      if (n >= 3) return "shell/concern"
      return "shell/api"
    }
    return parts[1]
  }
  BEGIN {
    rank["url"] = 0; rank["base"] = 1; rank["shell/api"] = 2
    rank["shell/concern"] = 3; rank["shell/concern/gtk"] = 4
    rank["common"] = 5; rank["navigation"] = 6; rank["desktop"] = 6; rank["app"] = 7
    feature["navigation"] = 1; feature["desktop"] = 1
  }
  {
    colon = index($0, ":"); file = substr($0, 3, colon - 3)
    from = layer(file)
    in_gtk_folder = (file ~ /(^|\/)gtk\//)

    if ($0 ~ /include[[:space:]]*</) {
      if (!in_gtk_folder && $0 ~ /<(gtk|gdk|webkit2|webkit|libsoup|gio|glib-unix)[\/.]/) {
        print "toolkit header outside a gtk/ folder: " substr($0, 3); bad = 1
      }
      next
    }
    if (!match($0, /"[a-z_]+\/[^"]*"/)) next
    target = substr($0, RSTART + 1, RLENGTH - 2)
    to = layer(target)
    if (!(from in rank) || !(to in rank)) next

    if (rank[to] > rank[from]) {
      print "upward include: " substr($0, 3); bad = 1
    } else if (from != to && (from in feature) && (to in feature)) {
      print "one feature includes another: " substr($0, 3); bad = 1
    } else if (rank[from] > rank["shell/concern/gtk"] && target ~ /(^|\/)gtk\//) {
      print "toolkit folder included above the shell: " substr($0, 3); bad = 1
    }
  }
  END { exit bad }'
