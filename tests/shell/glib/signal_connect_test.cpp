/*
 * Connects C++ members and free functions to the signals of a small GObject type and emits those
 * signals by name, so no main loop or display is needed. Listeners record what reaches them, and a
 * flag outside the listener tells when it is destroyed. The tests cover arguments and answers, the
 * emitter as first argument, the lifetime of an owned receiver, and the refusal of a handler whose
 * shape differs from the signal's.
 */
#include "shell/glib/signal_connect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tovaru::testing {
namespace {

using shell::gtk::connect;
using shell::gtk::connect_owned;
using shell::gtk::connect_with_emitter;

// An object with a signal of each shape the shell connects to: one that
// tells a number, and one that asks about it.
struct Speaker {
    // Has to come first: GObject treats a pointer to the instance as a pointer to its parent.
    GObject parent;
};
struct SpeakerClass {
    GObjectClass parent;
};
G_DEFINE_TYPE(Speaker, speaker, G_TYPE_OBJECT)
void speaker_init(Speaker*) {}
void speaker_class_init(SpeakerClass* klass) {
    const GType type = G_TYPE_FROM_CLASS(klass);
    // Registered in the class initialiser, which runs once for the type, so every speaker shares
    // these two signals.
    g_signal_new("said", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_INT);
    g_signal_new("asked", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_BOOLEAN, 1,
                 G_TYPE_INT);
}

struct SpeakerDeleter {
    void operator()(Speaker* speaker) const { g_object_unref(speaker); }
};
using SpeakerPtr = std::unique_ptr<Speaker, SpeakerDeleter>;
SpeakerPtr make_speaker() {
    return SpeakerPtr(static_cast<Speaker*>(g_object_new(speaker_get_type(), nullptr)));
}

struct Listener {
    std::vector<int> heard;
    std::vector<gpointer> from;
    // Points outside the listener, so the flag can still be read once the listener is destroyed.
    bool* gone = nullptr;
    ~Listener() {
        if (gone) *gone = true;
    }
    void said(int number) { heard.push_back(number); }
    gboolean asked(int number) { return number > 2; }
    void said_by(Speaker* speaker, int number) {
        from.push_back(speaker);
        heard.push_back(number);
    }
    void said_nothing() {}
};

gboolean ask(Speaker* speaker, int number) {
    gboolean answer = FALSE;
    // For a signal with a return type, GLib takes the address for the answer after the signal's
    // own arguments.
    g_signal_emit_by_name(speaker, "asked", number, &answer);
    return answer;
}

TEST(SignalConnect, AMemberIsToldTheArgumentsAndItsAnswerIsTheSignals) {
    auto speaker = make_speaker();
    Listener listener;
    connect<&Listener::said>(speaker.get(), "said", &listener);
    connect<&Listener::asked>(speaker.get(), "asked", &listener);
    g_signal_emit_by_name(speaker.get(), "said", 7);
    EXPECT_EQ(listener.heard, std::vector<int>{7});
    EXPECT_TRUE(ask(speaker.get(), 3));
    EXPECT_FALSE(ask(speaker.get(), 1));
}

gboolean over_two(Speaker*, int number) { return number > 2; }

TEST(SignalConnect, AHandlerMayBeToldWhichObjectSpoke) {
    auto first = make_speaker();
    auto second = make_speaker();
    Listener listener;
    connect_with_emitter<&Listener::said_by>(first.get(), "said", &listener);
    connect_with_emitter<&Listener::said_by>(second.get(), "said", &listener);
    connect<&over_two>(first.get(), "asked");
    g_signal_emit_by_name(second.get(), "said", 2);
    g_signal_emit_by_name(first.get(), "said", 1);
    // One listener serves both speakers, so the numbers show only the order of emission, 2 then 1;
    // `from` shows who spoke.
    EXPECT_EQ(listener.heard, (std::vector<int>{2, 1}));
    EXPECT_EQ(listener.from, (std::vector<gpointer>{second.get(), first.get()}));
    EXPECT_TRUE(ask(first.get(), 5));
}

TEST(SignalConnect, AnOwnedReceiverGoesWithItsConnection) {
    bool gone = false;
    auto speaker = make_speaker();
    auto listener = std::make_unique<Listener>();
    listener->gone = &gone;
    // Ownership moves into the connection below, so this pointer is good only until the
    // disconnect.
    Listener* heard = listener.get();
    const gulong handler = connect_owned<&Listener::said>(speaker.get(), "said", std::move(listener));
    g_signal_emit_by_name(speaker.get(), "said", 4);
    EXPECT_EQ(heard->heard, std::vector<int>{4});
    g_signal_handler_disconnect(speaker.get(), handler);
    EXPECT_TRUE(gone);

    gone = false;
    auto with_emitter = std::make_unique<Listener>();
    with_emitter->gone = &gone;
    connect_owned<&Listener::said>(speaker.get(), "said", std::move(with_emitter));
    // Drops the only reference: finalising the speaker removes its handlers, and the listener has
    // to go with them without an explicit disconnect.
    speaker.reset();
    EXPECT_TRUE(gone);
}

// A handler that would read its receiver from the wrong place never runs.
TEST(SignalConnectDeathTest, AHandlerOfAnotherShapeThanItsSignalEndsTheProgram) {
    Listener listener;
    // The statement runs in a child process, which has to end inside `connect` itself, as nothing
    // is emitted.
    EXPECT_DEATH(
        {
            auto speaker = make_speaker();
            connect<&Listener::said_nothing>(speaker.get(), "said", &listener);
        },
        "takes 0 arguments and answers nothing; the signal gives 1");
    // Here the argument count agrees, one on each side, but `said` returns void where the signal
    // wants a boolean.
    EXPECT_DEATH(
        {
            auto speaker = make_speaker();
            connect<&Listener::said>(speaker.get(), "asked", &listener);
        },
        "the signal gives 1 and wants an answer");
}

}  // namespace
}  // namespace tovaru::testing
