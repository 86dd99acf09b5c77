#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Puts the context's web processes (the pages' code, the service's and the
// Figma frames it embeds: remote code) into the engine's own sandbox
// (bubblewrap, with xdg-dbus-proxy filtering the session bus and the
// accessibility bus): each in a mount, PID and UTS namespace of its own and
// a network namespace without interfaces, that sees the system's libraries,
// fonts and settings but not the user's files. Must run before the context
// starts its first web process. Downloads (written by the engine's network
// process and the app), the file and print dialogs, spell checking,
// notifications, the command bridge, the HTTP cache, cookies and local
// storage are handled outside it.
//
// What a web process sees, as the engine's own bubblewrap arguments say
// (tests/e2e/sandbox.test.mjs records them):
// - Read-only, the system's: /etc, /usr/share, /usr/local/share, the
//   library folders (/lib, /usr/lib, /usr/local/lib, /lib64…) with the
//   engine's own, /sys/{block,bus,class,dev,devices}, the journal's sockets,
//   the time zone; its own /proc, /dev (plus /dev/dri, /dev/snd and GPU
//   nodes where they exist), an empty /tmp.
// - Read-only, the user's: font settings and fonts (~/.config/fontconfig,
//   ~/.fontconfig, ~/.fonts.conf, ~/.config/.fonts.conf.d,
//   ~/.local/share/fonts, ~/.fonts), GTK's settings folder ~/.config/gtk-3.0
//   (its settings.ini, gtk.css, and bookmarks: the names of the folders
//   bookmarked in file dialogs), themes and icons (~/.local/share/themes,
//   ~/.themes, ~/.icons), the sound settings (~/.config/pulse, ~/.pulse,
//   ~/.asoundrc), and the X authority file ($XAUTHORITY, else
//   ~/.Xauthority). The engine binds these by the user's own folders;
//   moving them would move the app's window state and the desktop's choice
//   of browser with them.
// - Read-write: ~/.cache/io.quendo.tovaru/libraries (see library_cache.h),
//   ~/.local/share/io.quendo.tovaru/mediakeys/v1, the sound servers' sockets
//   ($XDG_RUNTIME_DIR/pulse, /run/pulse, sndio's), and the display's socket
//   (/tmp/.X11-unix/X<n>, or the Wayland socket in the runtime folder).
// - Nothing else of the home folder, and of ~/.cache only that one folder:
//   not the app's HTTP cache and HSTS store beside it, not other programs'
//   caches or the thumbnails of the user's pictures.
//
// What the sandbox cannot hide on X11: any X client can read the whole
// display, other windows' contents and the keyboard, and send input to
// them; the web process is an X client. On Wayland it has the compositor's
// socket only, and an IPC namespace of its own. An X display on a host
// (DISPLAY=localhost:10.0, as ssh -X sets it) is reached over TCP, so the
// engine then lets the web process share the app's network: it can make
// connections of its own and reach abstract Unix sockets. The pages still
// run in the sandbox's mount and PID namespaces there.
//
// Where the sandbox cannot start (no bubblewrap, no namespaces or no new
// system-call filters to be had, as in some containers, a display it cannot
// reach), the engine would abort the whole app at the first page; the context
// then runs without it, and one line on standard error says so and why, the
// first time a context asks (see sandbox_check.h). The engine's own switch,
// WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1, also turns it off, and is said
// the same way. One limit is the engine's: a sandboxed web process that dies
// before it has reported in (killed within its first moments) takes the app
// down with it.
void confine_web_processes(WebKitWebContext* context);

}  // namespace tovaru::shell::gtk
