#include "desktop/announce/announce_command.h"

#include <string>

namespace tovaru {
namespace {

shell::CommandRejection invalid_text(const std::string& reason) {
    return shell::CommandRejection{"invalid args `text` for command `announce`: " + reason};
}

}  // namespace

shell::CommandResult announce(const shell::CommandCall& call) {
    const auto& args = call.args;
    if (!args.is_object() || !args.contains("text")) return invalid_text("missing required key `text`");
    const auto& text = args["text"];
    if (!text.is_string()) return invalid_text("expected a string");
    const auto& words = text.get_ref<const std::string&>();
    if (words.empty()) return invalid_text("empty");
    // Bounded, so that what a screen reader is made to say stays a message
    // and not a document.
    if (words.size() > kMaxAnnouncementBytes) return invalid_text("longer than 1024 bytes");
    if (call.caller) call.caller->announce(words);
    return nlohmann::json(nullptr);
}

}  // namespace tovaru
