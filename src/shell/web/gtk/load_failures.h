#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tovaru::shell::gtk {

// A web page that cannot load in the view (offline, a certificate no
// authority vouches for, the service out of reach, an answer the engine
// cannot show) ends on `failure_page`, a full URL of the asset scheme that
// says why in the user's words and leads back to the address that failed.
// The engine's refusal of an untrusted certificate stays: nothing here lets
// such a page load. An HTTP answer of any status is the service's own page
// and loads as it is; loads the engine calls off (another load, the
// navigation policy, a download) show nothing. Empty `failure_page`: the
// engine's own handling.
void show_failures_on_own_page(WebKitWebView* web_view, const std::string& failure_page);

}  // namespace tovaru::shell::gtk
