#pragma once

#include <memory>
#include <string_view>

#include "shell/api/desktop_services.h"
#include "shell/api/window.h"

namespace tovaru::shell {

// The running application as the features see it. Held through AppHandlePtr,
// a shared pointer, so a copy is cheap and usable from any thread.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    // The window with this label, or nullptr when there is none (not made yet
    // or already closed).
    virtual std::shared_ptr<Window> window(std::string_view label) = 0;

    virtual Opener& opener() = 0;
    virtual Badge& badge() = 0;
    virtual Notifier& notifier() = 0;
    virtual FileViewer& file_viewer() = 0;
    virtual Clipboard& clipboard() = 0;
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace tovaru::shell
