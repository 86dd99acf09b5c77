/*
 * Overrides environment variables for this process while remembering, once per name, what each
 * held before its first override.
 */
#include "base/launch_environment.h"

#include <algorithm>
#include <cstdlib>

namespace tovaru {

namespace {

std::vector<UserVariable>& changed_variables() {
    static std::vector<UserVariable> variables;
    return variables;
}

}  // namespace

void set_for_app_only(const std::string& name, const std::string& value) {
    auto& changed = changed_variables();
    // A second change keeps the first record: that one holds the user's value.
    const bool known = std::any_of(changed.begin(), changed.end(),
                                   [&](const UserVariable& variable) { return variable.name == name; });
    if (!known) {
        // Read before setenv below replaces the value. A variable set to an empty string is
        // recorded as an empty string, which stays distinct from one that was not set.
        const char* current = std::getenv(name.c_str());
        changed.push_back({name, current ? std::optional<std::string>(current) : std::nullopt});
    }
    ::setenv(name.c_str(), value.c_str(), /*overwrite=*/1);
}

std::vector<UserVariable> user_variables_for_launched_programs() { return changed_variables(); }

}  // namespace tovaru
