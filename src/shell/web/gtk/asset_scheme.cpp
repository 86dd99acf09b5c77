#include "shell/web/gtk/asset_scheme.h"

#include "shell/web/gtk/scheme_response.h"
#include "shell/api/names.h"
#include "url/url.h"

namespace tovaru::shell::gtk {

void serve_asset(WebKitURISchemeRequest* request, const AssetSource* assets) {
    auto url = Url::parse(webkit_uri_scheme_request_get_uri(request));
    std::optional<Asset> asset;
    // Only the one asset host exists; serving the same files under other
    // hosts would give them origins nobody expects.
    if (assets && url && url->host() == kAssetHost) asset = assets->lookup(url->path());
    if (!asset) {
        finish_scheme_request(request, {404, "text/plain", "Not Found", {}});
        return;
    }
    SchemeResponse response{200, asset->content_type, std::move(asset->bytes), {}};
    if (asset->content_security_policy) {
        response.headers.emplace_back("Content-Security-Policy", *asset->content_security_policy);
    }
    finish_scheme_request(request, std::move(response));
}

}  // namespace tovaru::shell::gtk
