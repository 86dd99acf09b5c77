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

// Opens a loopback listener (127.0.0.1), makes a fresh verifier and its
// challenge (PKCE S256; the verifier never leaves memory), opens the
// service's desktop sign-in page ("/desktop-login?ch=…&port=…") in the
// default browser and leaves a detached receiver thread waiting, up to 15
// minutes, for the browser's callback ("/cb?code=…") once the browser has
// been launched; the callback's tab gets a bilingual page and the window
// goes to "/desktop-finish#c=…&v=…" (see sign_in_receiver.h). What goes
// wrong is said in the main window's
// message bar, in the given language: if the listener cannot be opened the
// attempt is dropped and the bar offers to try again; if the browser cannot
// be launched the listener is closed at once, and the bar offers to copy the
// sign-in link instead (copy_sign_in_link) or to try again.
// Each start is one more pending attempt (see pending_sign_ins.h): the
// latest three stay live, and the first of them the browser completes signs
// in and ends the others.
// Runs on the main thread and never waits for the browser or the network.
void start_browser_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start,
                           Language language = Language::japanese);

// The same hand-off, fresh (its own listener, port and verifier), with the
// sign-in page's URL put on the clipboard instead of opened: the user can
// sign in from any browser, and the receiver waits for its callback from
// then on, for its whole lifetime (the 15 minutes). The bar says the link
// was copied.
void copy_sign_in_link(const shell::AppHandlePtr& app, const Url& sign_in_start,
                       Language language = Language::japanese);

}  // namespace tovaru
