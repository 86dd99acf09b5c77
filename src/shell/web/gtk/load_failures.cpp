#include "shell/web/gtk/load_failures.h"

#include <memory>

#include "shell/glib/signal_connect.h"
#include "shell/web/gtk/load_error.h"
#include "shell/web/gtk/network_return.h"
#include "shell/web/load_failure.h"

namespace tovaru::shell::gtk {

namespace {

Connectivity connectivity_now() {
    switch (network_connectivity()) {
        case G_NETWORK_CONNECTIVITY_LOCAL:
            return Connectivity::local;
        case G_NETWORK_CONNECTIVITY_LIMITED:
            return Connectivity::limited;
        case G_NETWORK_CONNECTIVITY_PORTAL:
            return Connectivity::portal;
        case G_NETWORK_CONNECTIVITY_FULL:
            return Connectivity::full;
    }
    return Connectivity::full;
}

struct FailurePage {
    WebKitWebView* view;
    std::string address;
    // The address last loaded again after a failure that gave no reason,
    // so that it is tried again only once before the user is told.
    std::string tried_again;

    gboolean load_failed(WebKitLoadEvent event, const gchar* failing_uri, GError* error);
    void load_changed(WebKitLoadEvent event);
    gboolean tls_errors(const gchar* failing_uri, GTlsCertificate* certificate, GTlsCertificateFlags errors);
};

// Returns whether the failure was shown on our page; the engine shows its
// own bare line for the rest.
bool show_failure(WebKitWebView* view, const FailurePage& page, const gchar* failing_uri, LoadError error) {
    if (!failing_uri) return false;
    const auto reason = failure_reason(error, connectivity_now());
    if (!reason) return false;
    const auto address = failure_page_address(page.address, *reason, failing_uri);
    if (!address) return false;
    webkit_web_view_load_uri(view, address->c_str());
    return true;
}

gboolean FailurePage::load_failed(WebKitLoadEvent, const gchar* failing_uri, GError* error) {
    const LoadError failure = load_error_of(error);
    if (failing_uri && worth_one_more_try(failure) && tried_again != failing_uri) {
        tried_again = failing_uri;
        webkit_web_view_load_uri(view, failing_uri);
        return TRUE;
    }
    tried_again.clear();
    return show_failure(view, *this, failing_uri, failure);
}

void FailurePage::load_changed(WebKitLoadEvent event) {
    // A page came in: a later failure of the same address gets its own try.
    if (event == WEBKIT_LOAD_COMMITTED) tried_again.clear();
}

// The engine has refused the certificate and does not load the page; this
// only chooses what the window shows instead. Nothing here ever adds an
// exception for a certificate: a network that intercepts connections must
// never see the service's pages or cookies.
gboolean FailurePage::tls_errors(const gchar* failing_uri, GTlsCertificate*, GTlsCertificateFlags) {
    return show_failure(view, *this, failing_uri, LoadError::untrusted_certificate);
}

}  // namespace

void show_failures_on_own_page(WebKitWebView* web_view, const std::string& failure_page) {
    if (failure_page.empty()) return;
    auto page = std::make_unique<FailurePage>(FailurePage{web_view, failure_page, {}});
    connect<&FailurePage::load_failed>(web_view, "load-failed", page.get());
    connect<&FailurePage::load_changed>(web_view, "load-changed", page.get());
    connect_owned<&FailurePage::tls_errors>(web_view, "load-failed-with-tls-errors", std::move(page));
}

}  // namespace tovaru::shell::gtk
