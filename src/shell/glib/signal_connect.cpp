#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk::signal_detail {

void check_handler(gpointer emitter, const char* signal, guint arguments, bool answers) {
    guint id = 0;
    GQuark detail = 0;
    if (!emitter || !g_signal_parse_name(signal, G_TYPE_FROM_INSTANCE(emitter), &id, &detail, FALSE)) return;
    GSignalQuery query{};
    g_signal_query(id, &query);
    const bool signal_wants_answer = (query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE) != G_TYPE_NONE;
    if (query.n_params == arguments && signal_wants_answer == answers) return;
    g_error("tovaru: the handler of %s::%s takes %u arguments and %s; the signal gives %u and %s",
            g_type_name(G_TYPE_FROM_INSTANCE(emitter)), signal, arguments,
            answers ? "answers" : "answers nothing", query.n_params,
            signal_wants_answer ? "wants an answer" : "wants none");
}

}  // namespace tovaru::shell::gtk::signal_detail
