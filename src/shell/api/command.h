#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "shell/api/app_handle.h"
#include "url/url.h"

namespace tovaru::shell {

// Where a page-to-native call came from, as the engine reports it (the
// calling document's own origin, frames included; page script cannot forge
// it).
struct LocalCaller {};               // a page served by the shell from its assets
struct RemoteCaller { Url origin; }; // any other origin ("https://host[:port]/")
using CallerOrigin = std::variant<LocalCaller, RemoteCaller>;

// Decides whether a command may be dispatched at all. A refused call never
// reaches the command handler.
class CommandAuthority {
public:
    virtual ~CommandAuthority() = default;
    virtual bool allows(std::string_view command, std::string_view window_label,
                        const CallerOrigin& caller) const = 0;
};

struct CommandCall {
    std::string name;
    nlohmann::json args;
    AppHandlePtr app;
    // The window whose web view made the call.
    std::shared_ptr<Window> caller;
};

// What a command answers: resolve with JSON, or reject with a message.
struct CommandRejection { std::string message; };
using CommandResult = std::variant<nlohmann::json, CommandRejection>;

// nullopt: the handler does not know the command (the shell rejects it as
// unknown).
using CommandHandler = std::function<std::optional<CommandResult>(const CommandCall&)>;

}  // namespace tovaru::shell
