#pragma once

#include <string>

namespace tovaru::shell {

// The cache folders the app uses.
struct CacheFolders {
    std::string user;       // the user's: $XDG_CACHE_HOME, else ~/.cache
    std::string app;        // the app's own, under the user's: the HTTP cache and HSTS store
    std::string libraries;  // under the app's own: what libraries keep in "the" cache folder
};

// The folders for a user whose HOME and XDG_CACHE_HOME (null when unset) are
// given, as GLib reads them: an empty XDG_CACHE_HOME counts as unset.
CacheFolders cache_folders(const std::string& user_home, const char* xdg_cache_home,
                           const std::string& identifier);

// Points XDG_CACHE_HOME at the folders' `libraries` for this process and the
// engine's, and makes that folder. The engine's sandbox binds the web
// processes' caches by that variable (the font cache, and the parent of the
// GStreamer registry's folder: with the user's own value, the whole of
// ~/.cache, read-write, with other programs' caches and thumbnails of the
// user's pictures). Fonts, GStreamer and Mesa then keep their caches in a
// folder of the app's own, which the web processes can read and write and
// which holds nothing else (~/.cache/io.quendo.tovaru/libraries with the
// usual value, made with mode 0700). The HTTP cache, HSTS store, cookies and
// local storage stay where earlier versions kept them
// ($XDG_CACHE_HOME/io.quendo.tovaru, $XDG_DATA_HOME/io.quendo.tovaru).
// Programs the app launches (the browser, a download's application) get the
// user's value back, or none if none was set. A GST_REGISTRY of the user's
// own is left as it is: the engine then binds the folder above that file.
// After the update the user's fonts and the GStreamer registry are cached
// once more in the new folder, at the first start and the first media
// respectively (fc-match over 22 DejaVu fonts: 0.19 s uncached, 0.09 s
// cached). Must run before anything asks GLib for the cache folder, which
// it reads once; a relative XDG_CACHE_HOME is left alone.
void give_libraries_a_cache_of_their_own(const std::string& identifier);

// The user's cache folder as the user set it, whether or not the libraries
// were given their own since.
std::string user_cache_folder();

}  // namespace tovaru::shell
