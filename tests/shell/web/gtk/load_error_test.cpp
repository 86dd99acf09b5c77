/*
 * Feeds load_error_of one GError for each kind of failure and compares the LoadError it returns.
 * The errors are built by hand from a domain and a code, so no page is loaded and no network is
 * needed. The last check passes null, which must give LoadError::other.
 */
#include "shell/web/gtk/load_error.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

namespace tovaru::testing {
namespace {

using shell::LoadError;

// A code has meaning only together with its domain, since each domain numbers its codes for
// itself. The name serves only to label a failure.
struct EngineErrorCase {
    const char* name;
    GQuark domain;
    int code;
    LoadError expected;
};

// The errors the engine hands to load-failed, as the network stack and the
// engine itself make them, and what the window makes of each.
TEST(LoadErrorOf, EachEngineErrorMapsToTheLoadErrorTheUserIsToldOf) {
    // The domains are looked up at run time, so the table is built inside the test. Similar codes
    // may differ by domain: a cancel from WebKit's network domain gives stopped, while one from
    // GIO gives connection_abandoned. Different codes may also share a result, as both unreachable
    // errors give no_route. A code or domain without a meaning of its own falls back to other, as
    // the two FAILED codes and the made-up domain show.
    const EngineErrorCase cases[] = {
        {"called off by another load", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED,
         LoadError::stopped},
        {"scheme the engine has no handler for", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL,
         LoadError::cannot_show},
        {"missing file", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST,
         LoadError::cannot_show},
        {"transport", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, LoadError::connection_lost},
        {"engine's other network error", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, LoadError::other},
        {"refused by the policy or turned into a download", WEBKIT_POLICY_ERROR,
         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, LoadError::stopped},
        {"type the engine cannot show", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE,
         LoadError::cannot_show},
        {"address the engine cannot show", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI,
         LoadError::cannot_show},
        {"restricted port", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT,
         LoadError::cannot_show},
        {"plug-in", WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_FAILED, LoadError::cannot_show},
        {"download", WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, LoadError::stopped},
        {"unknown host", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadError::name_not_found},
        {"resolver failing for now", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE,
         LoadError::name_not_found},
        {"certificate nobody vouches for", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE,
         LoadError::untrusted_certificate},
        {"handshake failing otherwise", G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE,
         LoadError::secure_connection_failed},
        {"connection given up without a reason", G_IO_ERROR, G_IO_ERROR_CANCELLED,
         LoadError::connection_abandoned},
        {"nothing listening", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadError::refused},
        {"network unreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, LoadError::no_route},
        {"host unreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, LoadError::no_route},
        {"host not found", G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, LoadError::name_not_found},
        {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadError::timed_out},
        {"closed", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadError::connection_lost},
        {"not connected", G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, LoadError::connection_lost},
        {"other I/O error", G_IO_ERROR, G_IO_ERROR_FAILED, LoadError::other},
        {"a domain nobody here knows", g_quark_from_static_string("tovaru-test-error"), 1, LoadError::other},
    };
    for (const auto& c : cases) {
        // The message is the same for every case, so only the domain and the code can decide the
        // result. The error is owned here and freed after the check.
        GError* error = g_error_new_literal(c.domain, c.code, "test");
        EXPECT_EQ(shell::gtk::load_error_of(error), c.expected) << c.name;
        g_error_free(error);
    }
    EXPECT_EQ(shell::gtk::load_error_of(nullptr), LoadError::other) << "no error at all";
}

}  // namespace
}  // namespace tovaru::testing
