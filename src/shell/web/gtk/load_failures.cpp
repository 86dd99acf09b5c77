#include "shell/web/gtk/load_failures.h"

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
    std::string address;
    // The address last loaded again after a failure that gave no reason,
    // so that it is tried again only once before the user is told.
    std::string tried_again;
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

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const gchar* failing_uri, GError* error,
                        gpointer data) {
    auto& page = *static_cast<FailurePage*>(data);
    const LoadError failure = load_error_of(error);
    if (failing_uri && worth_one_more_try(failure) && page.tried_again != failing_uri) {
        page.tried_again = failing_uri;
        webkit_web_view_load_uri(view, failing_uri);
        return TRUE;
    }
    page.tried_again.clear();
    return show_failure(view, page, failing_uri, failure);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A page came in: a later failure of the same address gets its own try.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<FailurePage*>(data)->tried_again.clear();
}

// The engine has refused the certificate and does not load the page; this
// only chooses what the window shows instead. Nothing here ever adds an
// exception for a certificate: a network that intercepts connections must
// never see the service's pages or cookies.
gboolean on_tls_errors(WebKitWebView* view, const gchar* failing_uri, GTlsCertificate*, GTlsCertificateFlags,
                       gpointer page) {
    return show_failure(view, *static_cast<FailurePage*>(page), failing_uri,
                        LoadError::untrusted_certificate);
}

}  // namespace

void show_failures_on_own_page(WebKitWebView* web_view, const std::string& failure_page) {
    if (failure_page.empty()) return;
    auto* page = new FailurePage{failure_page, {}};
    g_signal_connect(web_view, "load-failed", G_CALLBACK(on_load_failed), page);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), page);
    g_signal_connect_data(
        web_view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), page,
        [](gpointer data, GClosure*) { delete static_cast<FailurePage*>(data); }, GConnectFlags(0));
}

}  // namespace tovaru::shell::gtk
