#include "navigation/messages/registrable_domain.h"

#include <libpsl.h>

namespace tovaru {
namespace {

// One list for the whole process, loaded on first use and only read after
// (libpsl's look-ups on a shared context are safe from any thread).
// psl_latest picks the newer of the list compiled into libpsl and the one
// the `publicsuffix` package keeps current in /usr/share/publicsuffix, so a
// point release's updated list counts without rebuilding anything. Never
// freed: the process ends with _exit, and a look-up may run until then.
const psl_ctx_t* suffix_list() {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}

// The list's own default rule ("*": an unknown top-level label is a public
// suffix), for a libpsl built without any list: the last two labels (a
// final dot, as in "example.com.", is no label).
std::optional<std::size_t> last_two_labels(const std::string& host) {
    const std::size_t end = host.ends_with('.') ? host.size() - 1 : host.size();
    if (end == 0) return std::nullopt;
    const std::size_t last_dot = host.rfind('.', end - 1);
    if (last_dot == std::string::npos || last_dot == 0) return std::nullopt;
    const std::size_t dot = host.rfind('.', last_dot - 1);
    return dot == std::string::npos ? 0 : dot + 1;
}

}  // namespace

std::optional<std::size_t> registrable_domain_start(const std::string& host) {
    if (host.empty()) return std::nullopt;
    const psl_ctx_t* list = suffix_list();
    if (list == nullptr) return last_two_labels(host);
    // libpsl answers with a pointer into the text it was given.
    const char* start = psl_registrable_domain(list, host.c_str());
    if (start == nullptr) return std::nullopt;
    return static_cast<std::size_t>(start - host.c_str());
}

}  // namespace tovaru
