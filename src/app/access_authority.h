#pragma once

#include "shell/api/command.h"

namespace tovaru {

// Who may call which native command, always from the window `main` only:
// `notices`, by the start page served from the asset table or by a page of
// the home origin (https, its host, its port); `announce`, by the pages
// served from the asset table alone. Nothing else is granted, so every other
// command, window or origin is refused before any handler runs.
class AccessAuthority : public shell::CommandAuthority {
public:
    bool allows(std::string_view command, std::string_view window_label,
                const shell::CallerOrigin& caller) const override;
};

}  // namespace tovaru
