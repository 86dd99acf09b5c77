#pragma once

// The names under which our shell serves its own content to the web view.
// The navigation policy allows exactly these; nothing else in the app should
// spell them out.
namespace tovaru::shell {

// Embedded start page and its files: tovaru://localhost/index.html
inline constexpr const char* kAssetScheme = "tovaru";
inline constexpr const char* kAssetHost = "localhost";
// Page-to-native commands: POST tovaru-ipc://localhost/<command>
inline constexpr const char* kCommandScheme = "tovaru-ipc";

// The label of the one window and of its web view.
inline constexpr const char* kMainLabel = "main";

}  // namespace tovaru::shell
