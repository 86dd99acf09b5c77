#include "app/access_authority.h"

#include "service/home_origin.h"
#include "shell/api/names.h"

namespace tovaru {
namespace {

// The remote grant is the home origin followed by "/*": any path, but only
// exactly its scheme, host and effective port. The caller is the origin of
// the document that really made the call (the engine reports it, frames
// included), so a frame of another origin inside a home page is refused.
bool matches_home_pattern(const Url& caller) {
    const Url& home = home_origin();
    return caller.scheme() == "https" && caller.host() == home.host() &&
           caller.effective_port() == home.effective_port();
}

}  // namespace

bool AccessAuthority::allows(std::string_view command, std::string_view window_label,
                             const shell::CallerOrigin& caller) const {
    if (window_label != shell::kMainLabel) return false;
    const bool local = std::holds_alternative<shell::LocalCaller>(caller);
    // Remote pages get no voice of the window's own: a page of the service
    // could otherwise have screen readers say anything in the app's name,
    // over and over. The local pages say only their own texts.
    if (command == "announce") return local;
    if (command != "notices") return false;
    if (local) return true;
    return matches_home_pattern(std::get<shell::RemoteCaller>(caller).origin);
}

}  // namespace tovaru
