#!/usr/bin/env bash
# Includes point down. Every folder of src/ has a rank of its own:
#
#   url < base < shell/api
#       < the shell's plain concerns: consent < instance < web < window < tray < downloads
#         < appearance
#       < the shell's glib/ floor (GLib and GObject only)
#       < its toolkit floors: web < presenting < desktop_integration
#         < appearance < tray < downloads < window < assembly (gtk/ folders)
#       < service < the features (navigation/messages, desktop/notices,
#         desktop/announce, desktop/download_naming < navigation/sign_in < navigation)
#       < app
#
# and an include may only reach a lower rank, or the folder itself: two
# folders of one rank do not include each other. The build declares the same
# edges (one library per folder, src/CMakeLists.txt) and refuses an include
# it was not told of; this check adds what the build cannot say:
#   - the ranks themselves, so that no declaration can point up;
#   - a folder without a rank here is refused until it is given one;
#   - the two features never include each other;
#   - nothing above the shell includes a gtk/ or glib/ folder: the features and the
#     composition root see the shell through shell/api and the toolkit-free
#     part of a concern, and the GTK side is bound at link time;
#   - only a gtk/ folder includes GTK, GDK, WebKit, libsoup or GIO (whose
#     header brings the D-Bus API: talking to the desktop is toolkit code);
#     plain GLib is fine everywhere, and its headers sit beside GIO's, so
#     the build cannot tell them apart.
# Each offending line is printed and the script exits 1.
#
# Usage: tools/check_layering.sh [SRC_DIR]   (default: the project's src/)
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' --include='*.h' --include='*.cpp' . | awk '
  # The folder a path belongs to ("." for src/ itself).
  function folder_of(path,    n) {
    n = match(path, /\/[^\/]*$/)
    return n ? substr(path, 1, n - 1) : "."
  }
  BEGIN {
    split("url base shell/api " \
          "shell/consent shell/instance shell/web shell/window shell/tray shell/downloads shell/appearance " \
          "shell/glib shell/web/gtk shell/presenting/gtk shell/desktop_integration/gtk shell/appearance/gtk shell/tray/gtk " \
          "shell/downloads/gtk shell/window/gtk shell/assembly/gtk service", order, " ")
    for (i = 1; i in order; ++i) rank[order[i]] = i
    top = i
    rank["navigation/messages"] = top; rank["desktop/notices"] = top; rank["desktop/download_naming"] = top
    rank["desktop/announce"] = top
    rank["navigation/sign_in"] = top + 1; rank["navigation"] = top + 2
    rank["app"] = top + 3; rank["."] = top + 4
    shell_top = rank["shell/assembly/gtk"]
  }
  function feature_of(folder) {
    if (folder ~ /^navigation(\/|$)/) return "navigation"
    if (folder ~ /^desktop(\/|$)/) return "desktop"
    return ""
  }
  {
    colon = index($0, ":"); file = substr($0, 3, colon - 3)
    from = folder_of(file)
    in_gtk_folder = (file ~ /(^|\/)gtk\//)
    in_glib_folder = (file ~ /(^|\/)glib\//)

    if ($0 ~ /include[[:space:]]*</) {
      if (!in_gtk_folder && $0 ~ /<(gtk|gdk|webkit2|webkit|libsoup)[\/.]/) {
        print "toolkit header outside a gtk/ folder: " substr($0, 3); bad = 1
      } else if (!in_gtk_folder && $0 ~ /<gio[\/.]/) {
        print "GIO header outside a gtk/ folder: " substr($0, 3); bad = 1
      } else if (!in_gtk_folder && !in_glib_folder && $0 ~ /<glib-unix[\/.]/) {
        print "GLib Unix header outside a gtk/ or glib/ folder: " substr($0, 3); bad = 1
      }
      next
    }
    if (!match($0, /"[a-z_]+\/[^"]*"/)) next
    target = substr($0, RSTART + 1, RLENGTH - 2)
    to = folder_of(target)
    if (from == to) next
    if (!(from in rank)) {
      if (!(from in told)) print "folder without a rank in tools/check_layering.sh: " from
      told[from] = 1; bad = 1; next
    }
    if (!(to in rank)) {
      print "include of a folder without a rank: " substr($0, 3); bad = 1
    } else if (rank[to] > rank[from]) {
      print "upward include: " substr($0, 3); bad = 1
    } else if (rank[to] == rank[from]) {
      print "include across one floor: " substr($0, 3); bad = 1
    } else if (feature_of(from) != "" && feature_of(to) != "" && feature_of(from) != feature_of(to)) {
      print "one feature includes another: " substr($0, 3); bad = 1
    } else if (rank[from] > shell_top && target ~ /(^|\/)(gtk|glib)\//) {
      print "toolkit folder included above the shell: " substr($0, 3); bad = 1
    }
  }
  END { exit bad }'
