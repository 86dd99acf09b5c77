#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "shell/api/desktop_integration.h"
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

    // Runs `task` on the main loop later, never before this call returns,
    // whichever thread asks: a feature called from inside the engine's
    // callback (a navigation decision) can act once that callback is over.
    virtual void post_task(std::function<void()> task) = 0;

    virtual Opener& opener() = 0;
    virtual Badge& badge() = 0;
    virtual Notifier& notifier() = 0;
    virtual FileViewer& file_viewer() = 0;
    virtual Clipboard& clipboard() = 0;
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace tovaru::shell
