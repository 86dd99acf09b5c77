#include "desktop/notices/notices_command.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "service/home_origin.h"
#include "shell/api/names.h"

namespace tovaru {
namespace {

constexpr std::string_view kCommandName = "notices";
constexpr const char* kNotificationTitle = "Tovaru";

// A refused argument: the message names the argument and the command, so a
// page developer can tell which one was wrong.
shell::CommandRejection invalid_argument(std::string_view key, std::string_view reason) {
    std::string message = "invalid args `";
    message += key;
    message += "` for command `";
    message += kCommandName;
    message += "`: ";
    message += reason;
    return shell::CommandRejection{std::move(message)};
}

std::string_view json_kind(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "a number";
}

// The reader keeps three kinds of JSON number apart (unsigned, negative and
// floating point). JSON itself does not: `3.0` and `1e2` are numbers with an
// integer value, just as a page's JSON.stringify(3) is, so they are accepted;
// anything with a fractional part, a sign below zero or beyond 32 bits is not.
std::optional<std::uint32_t> unsigned_32_value(const nlohmann::json& value) {
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > kMax) return std::nullopt;
        return static_cast<std::uint32_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < 0 || number > static_cast<std::int64_t>(kMax)) return std::nullopt;
        return static_cast<std::uint32_t>(number);
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
        // -0.0 compares equal to 0 and is taken as 0.
        if (number < 0 || number > static_cast<double>(kMax)) return std::nullopt;
        return static_cast<std::uint32_t>(number);
    }
    return std::nullopt;
}

struct NoticesArgs {
    std::uint32_t count = 0;
    bool fresh = false;
    // The page's "ja": the page is in Japanese, and so is its notification.
    Language language = Language::english;
};

const nlohmann::json* find_key(const nlohmann::json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    auto it = args.find(key);
    return it == args.end() ? nullptr : &*it;
}

std::variant<NoticesArgs, shell::CommandRejection> read_args(const nlohmann::json& args) {
    NoticesArgs read;

    const auto* count = find_key(args, "count");
    if (count == nullptr) return invalid_argument("count", "missing required key `count`");
    auto count_value = unsigned_32_value(*count);
    if (!count_value) {
        std::string reason = "expected an integer from 0 to 4294967295, got ";
        reason += json_kind(*count);
        // Appended piece by piece: GCC 12 at -O3 takes `" " + text` (an insert at
        // the front of a temporary) for a copy that may overlap itself.
        if (count->is_number()) {
            reason += ' ';
            reason += count->dump();
        }
        return invalid_argument("count", reason);
    }
    read.count = *count_value;

    // Booleans are strict: 0, 1, "true" and null are all refused.
    bool ja = false;
    for (auto [key, target] : {std::pair{"fresh", &read.fresh}, std::pair{"ja", &ja}}) {
        const auto* flag = find_key(args, key);
        if (flag == nullptr) return invalid_argument(key, std::string("missing required key `") + key + "`");
        if (!flag->is_boolean())
            return invalid_argument(key,
                                    std::string("expected a boolean, got ") + std::string(json_kind(*flag)));
        *target = flag->get<bool>();
    }
    read.language = ja ? Language::japanese : Language::english;
    return read;
}

// The access grants let the shell's own start page through as well as the
// service; only a page of the service itself may drive the badge and post
// notifications, so the calling document's current URL must have the home
// origin (scheme, host and effective port; a blob URL counts by its inner
// origin). A URL that cannot be had or read counts as foreign.
bool caller_has_home_origin(const shell::CommandCall& call) {
    if (!call.caller) return false;
    auto current = call.caller->current_url();
    if (!current) return false;
    auto parsed = Url::parse(*current);
    return parsed && parsed->same_origin(home_origin());
}

}  // namespace

std::string notification_body(std::uint32_t count, Language language) {
    std::string digits = std::to_string(count);
    if (language == Language::japanese) return "新しいお知らせがあります(未読 " + digits + " 件)";
    return "You have new notifications (" + digits + " unread)";
}

shell::CommandResult notices(const shell::CommandCall& call) {
    auto read = read_args(call.args);
    if (auto* rejection = std::get_if<shell::CommandRejection>(&read)) return *rejection;
    const auto& args = std::get<NoticesArgs>(read);

    const nlohmann::json done = nullptr;
    if (!caller_has_home_origin(call)) return done;
    if (!call.app) return done;
    auto main_window = call.app->window(shell::kMainLabel);
    if (!main_window) return done;

    if (args.count > 0) {
        call.app->badge().set_count(static_cast<std::int64_t>(args.count));
    } else {
        call.app->badge().set_count(std::nullopt);
    }

    if (!args.fresh) return done;
    // A focus state that cannot be had counts as "not looking": a missed
    // notification is worse than an extra one.
    if (main_window->is_focused().value_or(false)) return done;

    call.app->notifier().post(kNotificationTitle, notification_body(args.count, args.language));
    return done;
}

std::optional<shell::CommandResult> dispatch_command(const shell::CommandCall& call) {
    if (call.name == kCommandName) return notices(call);
    return std::nullopt;
}

}  // namespace tovaru
