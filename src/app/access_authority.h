#pragma once

#include "shell/api/command.h"

namespace tovaru {

// Who may call which native command: `notices`, from the window `main`, by
// the start page served from the asset table or by a page of the home origin
// (https, its host, its port). Nothing else is granted, so every other
// command, window or origin is refused before any handler runs.
class AccessAuthority : public shell::CommandAuthority {
public:
    bool allows(std::string_view command, std::string_view window_label,
                const shell::CallerOrigin& caller) const override;
};

}  // namespace tovaru
