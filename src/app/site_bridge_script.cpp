/*
 * Builds the bridge script by copying the stored template piece by piece, with the home origin in
 * place of each placeholder.
 */
#include "app/site_bridge_script.h"

#include "build_config.h"
#include "service/home_origin.h"

namespace tovaru {

std::string replace_origin_placeholder(std::string_view script_template, std::string_view origin_text) {
    static constexpr std::string_view kPlaceholder = "__ORIGIN__";
    std::string out;
    size_t start = 0;
    for (size_t at = script_template.find(kPlaceholder); at != std::string_view::npos;
         at = script_template.find(kPlaceholder, start)) {
        out.append(script_template.substr(start, at - start));
        out.append(origin_text);
        // The search resumes in the template, not in the output, so a placeholder inside the
        // origin text would not be expanded.
        start = at + kPlaceholder.size();
    }
    out.append(script_template.substr(start));
    return out;
}

std::string site_bridge_script() {
    return replace_origin_placeholder(build::kSiteBridgeScriptTemplate, home_origin_text());
}

}  // namespace tovaru
