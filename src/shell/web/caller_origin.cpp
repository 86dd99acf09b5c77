#include "shell/web/caller_origin.h"

#include "shell/api/names.h"

namespace tovaru::shell {

std::string asset_origin_text() { return std::string(kAssetScheme) + "://" + kAssetHost; }

std::optional<CallerOrigin> caller_origin_from_header(std::optional<std::string_view> origin_header) {
    if (!origin_header || origin_header->empty() || *origin_header == "null") return std::nullopt;
    // Only the exact serialisation of our asset origin counts as local; a
    // different host on the asset scheme is just another remote origin that
    // the authority will not know.
    if (*origin_header == asset_origin_text()) return LocalCaller{};
    auto parsed = Url::parse(*origin_header);
    // An Origin header is "scheme://host[:port]" and nothing else; anything
    // with a path, query, fragment or no host is not something the engine
    // sends, so it is refused rather than guessed at.
    if (!parsed || parsed->host().empty() || parsed->query() || parsed->fragment() ||
        !(parsed->path().empty() || parsed->path() == "/")) {
        return std::nullopt;
    }
    if (origin_header->back() == '/') return std::nullopt;
    return RemoteCaller{*parsed};
}

}  // namespace tovaru::shell
