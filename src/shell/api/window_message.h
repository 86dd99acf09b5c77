#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovaru::shell {

// How much a message matters; the bar's colour and the word a screen reader
// says with it follow from it.
enum class MessageKind { info, warning, error };

// A button of a message. run is called on the main thread when the user
// presses it; the message has been put away by then, so run may show another.
struct MessageAction {
    std::string label;
    std::function<void()> run;
};

// A short message in the window's message bar, above the page: what
// happened, and what the user can do about it. Announced to assistive
// technology as an alert; the user can reach it from the keyboard and put it
// away (Esc, or its close button) without pressing any of its buttons.
struct WindowMessage {
    MessageKind kind = MessageKind::info;
    std::string text;
    std::vector<MessageAction> actions;
    // What the message is about. A message with buttons and a topic waits
    // for the user's word: one of another topic shown over it puts it
    // aside, and it comes back when that one goes; one of its own topic
    // takes its place. Empty: the message is news that the next one
    // replaces.
    std::string topic = {};
};

}  // namespace tovaru::shell
