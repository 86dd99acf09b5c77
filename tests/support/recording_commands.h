#pragma once

// The far end of the command bridge for tests that run real pages: an
// authority and a handler for a few test commands, each recording what it
// was asked, so that a test can tell a call refused before the handler from
// one the handler answered. Toolkit-free; the real-window fixtures
// (support/gtk/live_schemes.h, support/gtk/live_shell.h) wire them.

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/api/command.h"

namespace tovaru::testing {

struct SeenCall {
    std::string command;
    std::string label;
    std::string origin;  // "local" or the remote origin's text
    bool allowed = false;
};

struct HandledCall {
    std::string command;
    std::string label;
    nlohmann::json args;
};

// Allows "report" from anyone, and the other test commands only from pages
// served by the shell; records every question it is asked. The engine asks
// on its own threads, hence the lock.
class RecordingAuthority : public shell::CommandAuthority {
public:
    bool allows(std::string_view command, std::string_view window_label,
                const shell::CallerOrigin& caller) const override {
        const bool local = std::holds_alternative<shell::LocalCaller>(caller);
        const bool allowed = command == "report" ||
                             (local && (command == "echo" || command == "reject_me" || command == "missing"));
        std::lock_guard lock(m_mutex);
        m_seen.push_back({std::string(command), std::string(window_label),
                          local ? "local" : std::get<shell::RemoteCaller>(caller).origin.origin_text(),
                          allowed});
        return allowed;
    }
    std::vector<SeenCall> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::vector<SeenCall> m_seen;
};

// Answers "echo" with its arguments, "report" with null and "reject_me" with
// the rejection "nope"; any other command is unknown to it. Records every
// call it is handed.
class RecordingHandler {
public:
    std::optional<shell::CommandResult> handle(const shell::CommandCall& call) {
        {
            std::lock_guard lock(m_mutex);
            m_handled.push_back({call.name, call.caller ? call.caller->label() : "", call.args});
        }
        if (call.name == "echo") return shell::CommandResult{call.args};
        if (call.name == "report") return shell::CommandResult{nlohmann::json(nullptr)};
        if (call.name == "reject_me") return shell::CommandResult{shell::CommandRejection{"nope"}};
        return std::nullopt;
    }
    std::vector<HandledCall> handled() const {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }
    // What the window labelled `label` reported last, if it reported yet.
    std::optional<nlohmann::json> last_report(const std::string& label) const {
        std::optional<nlohmann::json> report;
        for (const auto& call : handled()) {
            if (call.command == "report" && call.label == label) report = call.args;
        }
        return report;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<HandledCall> m_handled;
};

}  // namespace tovaru::testing
