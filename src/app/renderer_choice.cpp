#include "app/renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/launch_environment.h"

namespace tovaru {

Renderer choose_renderer(const MachineDescription& machine) {
    if (machine.user_setting) return Renderer::engine_default;
    return machine.render_nodes == RenderNodes::usable ? Renderer::engine_default : Renderer::without_dmabuf;
}

MachineDescription describe_machine(const std::filesystem::path& dri_folder) {
    MachineDescription machine;
    if (const char* value = std::getenv(kDisableDmabufVariable)) machine.user_setting = value;

    // Error codes rather than exceptions: a folder that cannot be read
    // simply offers no render node.
    std::error_code error;
    for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end;
         it.increment(error)) {
        const auto& entry = *it;
        if (!entry.path().filename().string().starts_with("renderD")) continue;
        // A node we cannot open (permissions, a dangling link in a sandbox)
        // gives the engine no GPU either, so it counts as none. Opening a
        // render node is cheap and needs no authentication.
        int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            ::close(fd);
            machine.render_nodes = RenderNodes::usable;
            return machine;
        }
        machine.render_nodes = RenderNodes::unopenable;
    }
    return machine;
}

void apply_renderer_choice() {
    // For the engine's processes only: the browser and every other program
    // the app launches get the user's environment, in which the variable
    // is not set.
    if (choose_renderer(describe_machine()) == Renderer::without_dmabuf) set_for_app_only(kDisableDmabufVariable, "1");
}

}  // namespace tovaru
