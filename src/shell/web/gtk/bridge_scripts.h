#pragma once

namespace tovaru::shell::gtk {

// The isolated script world that carries page-to-native calls. Page script
// cannot reach its globals, and the page's Content-Security-Policy does not
// govern the fetches made from it.
inline constexpr const char* kBridgeWorldName = "tovaru-command-bridge";

// Main world, top-level document, document start: defines
// window.__TOVARU_INTERNALS__.invoke(command, args) -> Promise and hands each
// call to the bridge world as a JSON string on a DOM event.
const char* page_invoke_script();

// Bridge world, top-level document, document start: POSTs each call to
// tovaru-ipc://localhost/<command> and hands the outcome back as a JSON string.
const char* bridge_world_script();

}  // namespace tovaru::shell::gtk
