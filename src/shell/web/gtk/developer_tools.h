#pragma once

namespace tovaru::shell::gtk {

// The web inspector is for developers only: a build configured with
// -DTOVARU_DEVELOPER_TOOLS=ON turns it on, and its context-menu item with it.
#ifdef TOVARU_DEVELOPER_TOOLS
inline constexpr bool kDeveloperTools = true;
#else
inline constexpr bool kDeveloperTools = false;
#endif

}  // namespace tovaru::shell::gtk
