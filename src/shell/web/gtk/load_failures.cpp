#include "shell/web/gtk/load_failures.h"

#include "shell/web/gtk/network_return.h"
#include "shell/web/load_failure.h"

namespace tovaru::shell::gtk {

namespace {

LoadError webkit_network_error(int code) {
    switch (code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return LoadError::stopped;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return LoadError::cannot_show;
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return LoadError::connection_lost;
        default:
            return LoadError::other;
    }
}

LoadError webkit_policy_error(int code) {
    switch (code) {
        // The policy refused the load, or it became a download.
        case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE:
            return LoadError::stopped;
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
        case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT:
            return LoadError::cannot_show;
        default:
            return LoadError::other;
    }
}

LoadError io_error(int code) {
    switch (code) {
        // Not the engine calling the load off (that is its own network
        // error above): the network stack dropped the connection the load
        // was waiting for, and the engine shows the load as failed.
        case G_IO_ERROR_CANCELLED:
            return LoadError::connection_abandoned;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadError::refused;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return LoadError::no_route;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return LoadError::name_not_found;
        case G_IO_ERROR_TIMED_OUT:
            return LoadError::timed_out;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
            return LoadError::connection_lost;
        default:
            return LoadError::other;
    }
}

// The engine passes on the network stack's own errors (GIO's, the
// resolver's, TLS's) with their domains, and adds its own.
LoadError load_error_of(const GError* error) {
    if (!error) return LoadError::other;
    if (error->domain == WEBKIT_NETWORK_ERROR) return webkit_network_error(error->code);
    if (error->domain == WEBKIT_POLICY_ERROR) return webkit_policy_error(error->code);
    if (error->domain == WEBKIT_PLUGIN_ERROR) return LoadError::cannot_show;
    if (error->domain == WEBKIT_DOWNLOAD_ERROR) return LoadError::stopped;
    if (error->domain == G_RESOLVER_ERROR) return LoadError::name_not_found;
    if (error->domain == G_TLS_ERROR)
        return error->code == G_TLS_ERROR_BAD_CERTIFICATE ? LoadError::untrusted_certificate
                                                          : LoadError::secure_connection_failed;
    if (error->domain == G_IO_ERROR) return io_error(error->code);
    return LoadError::other;
}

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
