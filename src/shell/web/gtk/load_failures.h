#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tovaru::shell::gtk {

// A web page that cannot load in the view (offline: the desktop's network
// monitor sees no route beyond the computer; a certificate no authority the
// system trusts vouches for, as on networks that intercept connections; the
// service out of reach; an answer the engine cannot show) ends on
// `failure_page` (dist/failed.html, served from the asset scheme like the
// start page), not on the engine's bare English line. That page says why in
// the user's words, names the address's host, and offers "Try again", which
// keeps the keyboard focus and goes back to the address that failed. It
// takes the place of nothing in the history: going back returns to the page
// the user was on. On a network that asks the user to sign in (the
// monitor's connectivity "portal") it says so and offers "Sign in to
// network", which opens in the default browser a plain-http address that
// such networks answer with their sign-in. The page tries again on "Try
// again" and when the network comes back, first with a request of its own,
// so a failed try leaves it where it is (with the focus on its button) and
// only a reachable address replaces it.
//
// The engine's refusal of an untrusted certificate stays: nothing here or
// on the page offers to ignore it, and not a byte of the request reaches
// that network. An HTTP answer of any status is the service's own page and
// loads as it is; loads the engine calls off (another load, the navigation
// policy, a download) show nothing. A load whose connection the network
// stack gave up without a reason (GIO's "cancelled", which the engine shows
// as a failure, not as its own calling off: its early connection for a
// navigation can fail on a bad certificate and take the navigation down
// with it) is tried once more, so the user hears the real reason. The
// engine's error becomes one of the shell's load errors (load_error.h), and
// that error with the monitor's connectivity the reason the user is told
// (shell/web/load_failure.h); both are tables with unit tests. Empty
// `failure_page`: the engine's own handling.
void show_failures_on_own_page(WebKitWebView* web_view, const std::string& failure_page);

}  // namespace tovaru::shell::gtk
