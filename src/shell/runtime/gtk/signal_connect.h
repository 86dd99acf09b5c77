#pragma once

#include <glib-object.h>

namespace tovaru::shell::gtk {

// g_signal_connect for a member function of the object the handler belongs
// to. GObject calls a handler as (emitter, signal arguments..., user data);
// the trampoline made here takes exactly the method's parameters between the
// two, so a handler whose receiver or result does not fit fails to compile
// instead of being cast through G_CALLBACK. The receiver must outlive the
// connection (disconnect it, or let the emitter go first).
template <auto Method>
struct SignalTrampoline;

template <class Receiver, class Result, class... Args, Result (Receiver::*Method)(Args...)>
struct SignalTrampoline<Method> {
    using ReceiverType = Receiver;
    static Result call(gpointer /*emitter*/, Args... args, gpointer receiver) {
        return (static_cast<Receiver*>(receiver)->*Method)(args...);
    }
};

template <auto Method>
gulong connect(gpointer emitter, const char* signal, typename SignalTrampoline<Method>::ReceiverType* receiver,
               GConnectFlags flags = GConnectFlags(0)) {
    return g_signal_connect_data(emitter, signal, G_CALLBACK(&SignalTrampoline<Method>::call), receiver, nullptr,
                                 flags);
}

// The same, run after the emitter's own handler.
template <auto Method>
gulong connect_after(gpointer emitter, const char* signal,
                     typename SignalTrampoline<Method>::ReceiverType* receiver) {
    return connect<Method>(emitter, signal, receiver, G_CONNECT_AFTER);
}

}  // namespace tovaru::shell::gtk
