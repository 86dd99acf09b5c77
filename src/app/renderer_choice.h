#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tovaru {

// What the machine offers the web engine's renderer, as far as start-up
// needs to know.
enum class RenderNodes {
    usable,      // at least one /dev/dri/renderD* opens for reading and writing
    unopenable,  // render nodes exist, but none of them opens for us
    absent,      // no render node at all (no GPU, or a container without one)
};

struct MachineDescription {
    RenderNodes render_nodes = RenderNodes::absent;
    // The user's own value of the engine's switch, when the variable is set
    // at all (an empty value counts as set).
    std::optional<std::string> user_setting;
};

enum class Renderer {
    engine_default,  // leave the engine to pick (DMA-BUF where it can)
    without_dmabuf,  // the engine's DMA-BUF renderer turned off
};

// The variable the engine reads when its web process starts.
inline constexpr const char* kDisableDmabufVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// Without a usable render node the DMA-BUF renderer runs on Mesa's software
// rasteriser in the web process: slower to start and tens of megabytes
// heavier than the engine's shared-memory path, so without one the renderer
// is turned off (the variable set to 1); with a usable render node nothing
// changes. The user's own setting of the variable always wins, in either
// direction: with any value in the environment (0 keeps the renderer on, 1
// turns it off) it is left as it is.
Renderer choose_renderer(const MachineDescription& machine);

// Looks for render nodes in `dri_folder` (normally /dev/dri) and reads the
// user's setting from the environment.
MachineDescription describe_machine(const std::filesystem::path& dri_folder = "/dev/dri");

// Decides once, before any GTK or WebKit call, and sets the variable only
// when turning the renderer off; the web process inherits it, the programs
// the app launches (the browser, a download's application) do not: they get
// the user's own environment.
void apply_renderer_choice();

}  // namespace tovaru
