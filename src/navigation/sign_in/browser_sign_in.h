#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "navigation/messages/window_messages.h"
#include "shell/api/app_handle.h"
#include "url/url.h"

namespace tovaru {

// Which identity provider the service's sign-in button asked for.
enum class ProviderHint { none, microsoft };

// The first "provider" pair of the query decides; only the exact, decoded,
// lower-case value "microsoft" is a hint.
ProviderHint provider_hint(const Url& sign_in_start);

// home + "/desktop-login?ch=<challenge>&port=<port>[&provider=microsoft]".
std::string sign_in_page_url(std::string_view challenge, std::uint16_t port, ProviderHint hint);

// Opens a loopback listener, makes a fresh verifier and its challenge, opens
// the service's desktop sign-in page in the default browser and leaves a
// detached receiver thread waiting for the browser's callback once the
// browser has been launched. What goes wrong is said in the main window's
// message bar, in the given language: if the listener cannot be opened the
// attempt is dropped and the bar offers to try again; if the browser cannot
// be launched the listener is closed at once, and the bar offers to copy the
// sign-in link instead (copy_sign_in_link) or to try again.
// Each start replaces the sign-in started before it, whose receiver stops
// listening: at most one sign-in is live, and it is the latest one.
// Runs on the main thread and never waits for the browser or the network.
void start_browser_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start,
                           Language language = Language::japanese);

// The same hand-off, fresh (its own listener, port and verifier), with the
// sign-in page's URL put on the clipboard instead of opened: the user can
// sign in from any browser, and the receiver waits for its callback for its
// whole lifetime. The bar says the link was copied.
void copy_sign_in_link(const shell::AppHandlePtr& app, const Url& sign_in_start,
                       Language language = Language::japanese);

}  // namespace tovaru
