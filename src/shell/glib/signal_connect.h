#pragma once

#include <glib-object.h>

#include <memory>
#include <type_traits>

namespace tovaru::shell::gtk {

// The one way the shell connects a GObject signal: to a member function of
// the object the handler belongs to. GObject calls a handler as (emitter,
// signal arguments..., user data); the trampoline made here takes exactly
// the method's parameters between the two, so a handler whose receiver or
// result does not fit fails to compile instead of being cast through
// G_CALLBACK. What the compiler cannot see, how many arguments the signal
// gives and whether it wants an answer, is checked against the signal itself
// when it is connected: a handler of the wrong shape would read its receiver
// from the wrong place, so it ends the program there and then.
//
// The receiver must outlive the connection (disconnect it, or let the
// emitter go first), or be owned by it (connect_owned).

namespace signal_detail {

// Ends the program when the handler's shape is not the signal's. A signal
// the emitter does not have is left to GObject, which warns and connects
// nothing.
void check_handler(gpointer emitter, const char* signal, guint arguments, bool answers);

// What GObject can take back from a handler: nothing, a gboolean (never a
// bool, which fills less of the register GObject reads) or an object.
template <class Result>
constexpr bool kResultFits =
    std::is_void_v<Result> || std::is_same_v<Result, gboolean> || std::is_pointer_v<Result>;

template <class... Args>
constexpr bool kArgumentsFit = (!std::is_same_v<Args, bool> && ...);

template <class Result, class... Args>
consteval bool types_fit() {
    static_assert(kResultFits<Result>, "a handler returns void, gboolean or a pointer");
    static_assert(kArgumentsFit<Args...>, "GObject passes a gboolean, not a bool");
    return true;
}

template <class Trampoline>
gulong connect(gpointer emitter, const char* signal, gpointer receiver, GClosureNotify release,
               GConnectFlags flags) {
    check_handler(emitter, signal, Trampoline::kArguments, Trampoline::kAnswers);
    return g_signal_connect_data(emitter, signal, G_CALLBACK(&Trampoline::call), receiver, release, flags);
}

}  // namespace signal_detail

template <auto Handler>
struct SignalTrampoline;

// A member function of the receiver, told the signal's arguments.
template <class Receiver, class Result, class... Args, Result (Receiver::*Method)(Args...)>
struct SignalTrampoline<Method> {
    static_assert(signal_detail::types_fit<Result, Args...>());
    using ReceiverType = Receiver;
    static constexpr guint kArguments = sizeof...(Args);
    static constexpr bool kAnswers = !std::is_void_v<Result>;
    static Result call(gpointer /*emitter*/, Args... args, gpointer receiver) {
        return (static_cast<Receiver*>(receiver)->*Method)(args...);
    }
    static void release(gpointer receiver, GClosure*) { delete static_cast<Receiver*>(receiver); }
};

// A handler that also needs to know which object spoke (one receiver for
// many emitters): its first parameter is the emitter.
template <auto Handler>
struct EmitterTrampoline;

template <class Receiver, class Result, class Emitter, class... Args,
          Result (Receiver::*Method)(Emitter*, Args...)>
struct EmitterTrampoline<Method> {
    static_assert(signal_detail::types_fit<Result, Args...>());
    using ReceiverType = Receiver;
    using EmitterType = Emitter;
    static constexpr guint kArguments = sizeof...(Args);
    static constexpr bool kAnswers = !std::is_void_v<Result>;
    static Result call(Emitter* emitter, Args... args, gpointer receiver) {
        return (static_cast<Receiver*>(receiver)->*Method)(emitter, args...);
    }
};

// A plain function of the emitter alone, for a handler that belongs to no
// object of ours (the emitter's own answer, or its own release).
template <class Result, class Emitter, class... Args, Result (*Function)(Emitter*, Args...)>
struct EmitterTrampoline<Function> {
    static_assert(signal_detail::types_fit<Result, Args...>());
    using EmitterType = Emitter;
    static constexpr guint kArguments = sizeof...(Args);
    static constexpr bool kAnswers = !std::is_void_v<Result>;
    static Result call(Emitter* emitter, Args... args, gpointer /*nothing*/) {
        return Function(emitter, args...);
    }
};

template <auto Method>
requires std::is_member_function_pointer_v<decltype(Method)> gulong
connect(gpointer emitter, const char* signal, typename SignalTrampoline<Method>::ReceiverType* receiver,
        GConnectFlags flags = GConnectFlags(0)) {
    return signal_detail::connect<SignalTrampoline<Method>>(emitter, signal, receiver, nullptr, flags);
}

// The same, run after the emitter's own handler.
template <auto Method>
gulong connect_after(gpointer emitter, const char* signal,
                     typename SignalTrampoline<Method>::ReceiverType* receiver) {
    return connect<Method>(emitter, signal, receiver, G_CONNECT_AFTER);
}

// The same for a receiver that lives as long as this connection and is
// deleted with it: when the emitter goes, or the handler is disconnected.
// State that belongs to one object's signals is owned by one of them, and
// its other handlers may point at it (GObject lets all of an emitter's
// handlers go at once, calling none of them after).
template <auto Method>
gulong connect_owned(gpointer emitter, const char* signal,
                     std::unique_ptr<typename SignalTrampoline<Method>::ReceiverType> receiver) {
    using Trampoline = SignalTrampoline<Method>;
    return signal_detail::connect<Trampoline>(emitter, signal, receiver.release(), &Trampoline::release,
                                              GConnectFlags(0));
}

namespace signal_detail {

template <class Call>
struct OwnedCall {
    Call call;
    void run() { call(); }
};

}  // namespace signal_detail

// A callable kept by the connection and deleted with it, for a signal that
// tells nothing more than that it happened (a button clicked, a widget
// destroyed) and an action that is not a method of anything of ours.
template <class Call>
requires std::is_invocable_r_v<void, Call&> gulong connect_owned_call(gpointer emitter, const char* signal,
                                                                      Call call) {
    using Owned = signal_detail::OwnedCall<Call>;
    return connect_owned<&Owned::run>(emitter, signal, std::make_unique<Owned>(Owned{std::move(call)}));
}

// A member function told which object spoke, then the signal's arguments.
template <auto Method>
gulong connect_with_emitter(typename EmitterTrampoline<Method>::EmitterType* emitter, const char* signal,
                            typename EmitterTrampoline<Method>::ReceiverType* receiver) {
    return signal_detail::connect<EmitterTrampoline<Method>>(emitter, signal, receiver, nullptr,
                                                             GConnectFlags(0));
}

// A plain function of the emitter and the signal's arguments.
template <auto Function>
requires std::is_function_v<std::remove_pointer_t<decltype(Function)>> gulong
connect(typename EmitterTrampoline<Function>::EmitterType* emitter, const char* signal) {
    return signal_detail::connect<EmitterTrampoline<Function>>(emitter, signal, nullptr, nullptr,
                                                               GConnectFlags(0));
}

}  // namespace tovaru::shell::gtk
