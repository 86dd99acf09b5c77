/*
 * Translates the GError of a failed load into the shell's LoadError in two steps: the domain picks
 * the table, then the code is looked up in it. Three domains have a table of their own; the other
 * known ones are settled by the domain alone or by one comparison. No state is kept, and an
 * unlisted domain or table code ends as `other`, so there is always an answer.
 */
#include "shell/web/gtk/load_error.h"

#include <webkit2/webkit2.h>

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
        // In GIO this is the same value as G_IO_ERROR_BROKEN_PIPE, so a separate case for that
        // name would not compile.
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
            return LoadError::connection_lost;
        default:
            return LoadError::other;
    }
}

}  // namespace

// Codes have meaning only within their domain, so the domain is compared first: a cancelled load
// is `stopped` under WEBKIT_NETWORK_ERROR but `connection_abandoned` under G_IO_ERROR. Domains are
// quarks obtained at run time, which rules out a switch over them.
LoadError load_error_of(const GError* error) {
    if (!error) return LoadError::other;
    if (error->domain == WEBKIT_NETWORK_ERROR) return webkit_network_error(error->code);
    if (error->domain == WEBKIT_POLICY_ERROR) return webkit_policy_error(error->code);
    if (error->domain == WEBKIT_PLUGIN_ERROR) return LoadError::cannot_show;
    if (error->domain == WEBKIT_DOWNLOAD_ERROR) return LoadError::stopped;
    // The code is not looked at, so a temporary lookup failure also becomes `name_not_found`.
    if (error->domain == G_RESOLVER_ERROR) return LoadError::name_not_found;
    if (error->domain == G_TLS_ERROR)
        return error->code == G_TLS_ERROR_BAD_CERTIFICATE ? LoadError::untrusted_certificate
                                                          : LoadError::secure_connection_failed;
    if (error->domain == G_IO_ERROR) return io_error(error->code);
    return LoadError::other;
}

}  // namespace tovaru::shell::gtk
