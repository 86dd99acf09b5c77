#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovaru {

// A variable of the user's environment as the app found it at start-up.
struct UserVariable {
    std::string name;
    std::optional<std::string> value;  // nothing: the variable was not set
};

// Sets `name` for this process and the engine's processes it starts, and
// keeps the user's own value (or its absence) for the programs the app hands
// work to: a browser or a file manager must run in the environment the
// desktop gave the user, not in one the app arranged for its own libraries.
// Meant for start-up, before other threads run.
void set_for_app_only(const std::string& name, const std::string& value);

// The user's own values of the variables changed by set_for_app_only, to be
// restored for every program the app launches.
std::vector<UserVariable> user_variables_for_launched_programs();

}  // namespace tovaru
