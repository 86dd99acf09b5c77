/*
 * Refuses a history step only when it would enter a kAssetScheme page from a page of another
 * scheme.
 */
#include "shell/window/history_step.h"

#include "shell/api/names.h"

namespace tovaru::shell {

bool history_step_allowed(const Url& from, const Url& to) {
    const bool to_own_page = to.scheme() == kAssetScheme;
    const bool from_own_page = from.scheme() == kAssetScheme;
    return !to_own_page || from_own_page;
}

}  // namespace tovaru::shell
