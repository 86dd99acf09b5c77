/*
 * Tests the pieces the app is assembled from at start: version parsing, the context with its
 * identity and icon, origin text, the site bridge script and the table of built-in pages. They
 * build on each other. The home origin's text replaces `__ORIGIN__` in the scripts, and the hash
 * of the script after that replacement goes into the policy served with the start page.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include "app/app_context.h"
#include "app/asset_table.h"
#include "home/home_origin.h"
#include "app/semantic_version.h"
#include "app/site_bridge_script.h"
#include "build_config.h"

namespace tovaru {
namespace {

TEST(SemanticVersion, ParsesTheConfiguredVersion) {
    auto version = SemanticVersion::parse("1.0.0");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_EQ(*SemanticVersion::parse("2.10.3-rc.1+build.5"), (SemanticVersion{2, 10, 3, "rc.1", "build.5"}));
}

TEST(SemanticVersion, RefusesWhatIsNotASemanticVersion) {
    // Beyond a wrong number of parts, the list covers leading zeros (`01.0.0` and the numeric
    // pre-release `01`), empty identifiers (`1.0.0-`, `a..b`), a leading space, and a major number
    // of twenty nines, which is too large for 64 bits and must fail instead of wrapping.
    for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "v1.0.0", "1.0.0-", "1.0.0-01",
                             "1.0.0+", "1.0.0-a..b", " 1.0.0", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
    }
}

TEST(AppContext, CarriesIdentityPackageAndIcon) {
    auto context = create_context();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->product_name, "Tovaru");
    EXPECT_EQ(context->identifier, "io.quendo.tovaru");
    EXPECT_EQ(context->package.package_name, "tovaru-desktop");
    EXPECT_EQ(context->package.authors, "Quendo");
    EXPECT_EQ(context->icon.rgba.size(), 32u * 32u * 4u);
    // The mark sits on a transparent background: the corner is clear, the
    // card's centre is opaque.
    EXPECT_EQ(context->icon.rgba[3], 0);
    // Four bytes per pixel, row by row, alpha last: row 16, column 12 is pixel 524, so its alpha
    // is byte 2099.
    EXPECT_EQ(context->icon.rgba[(16 * 32 + 12) * 4 + 3], 255);
    // A version that does not parse yields no context at all; `1.0` lacks the patch number.
    EXPECT_FALSE(create_context("1.0"));
}

TEST(OriginText, LeavesOutTheDefaultPortOnly) {
    struct Case { const char* url; const char* origin; };
    // Host letters are lowered and path, query and fragment dropped. `about:blank` has an opaque
    // origin, which is written as the word `null`.
    for (auto [url, origin] : {Case{"https://tovaru.test", "https://tovaru.test"},
                               Case{"https://tovaru.test:443/", "https://tovaru.test"},
                               Case{"https://Tovaru.Test:8443/app?x#y", "https://tovaru.test:8443"},
                               Case{"http://tovaru.test:80/", "http://tovaru.test"},
                               Case{"about:blank", "null"}}) {
        EXPECT_EQ(Url::parse(url)->origin_text(), origin) << url;
    }
    // The configured origin must already be in this normal form, without a trailing slash or a
    // default port, because it is compared as text.
    EXPECT_EQ(home_origin_text(), build::kHomeOrigin);
    EXPECT_EQ(home_origin_text().back() == '/', false);
}

TEST(SiteBridgeScript, ReplacesEveryPlaceholder) {
    EXPECT_EQ(replace_origin_placeholder("a__ORIGIN__b__ORIGIN__", "https://x"), "ahttps://xbhttps://x");
    // Two placeholders back to back: the search has to resume right behind the first one, without
    // skipping a character.
    EXPECT_EQ(replace_origin_placeholder("__ORIGIN____ORIGIN__", "o"), "oo");
    EXPECT_EQ(replace_origin_placeholder("_ORIGIN__ __ORIGIN_", "o"), "_ORIGIN__ __ORIGIN_");
    // Replacement text that itself looks like the placeholder is not scanned again.
    EXPECT_EQ(replace_origin_placeholder("__ORIGIN__", "__ORIGIN__"), "__ORIGIN__");

    std::string installed = site_bridge_script();
    EXPECT_EQ(installed.find("__ORIGIN__"), std::string::npos);
    // The origin must land inside double quotes, as a string literal of the script.
    EXPECT_NE(installed.find("\"" + home_origin_text() + "\""), std::string::npos);
}

// Builds a hash source as a content security policy spells it: base64 of the raw SHA-256 digest,
// with the single quotes as part of the syntax.
std::string sha256_source(const std::string& bytes) {
    // Goes in as the buffer's capacity and comes back as the number of bytes written, 32 for
    // SHA-256.
    gsize size = 32;
    guint8 digest[32];
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    g_checksum_get_digest(checksum, digest, &size);
    g_checksum_free(checksum);
    gchar* encoded = g_base64_encode(digest, size);
    std::string source = std::string("'sha256-") + encoded + "'";
    g_free(encoded);
    return source;
}

TEST(AssetTable, ServesTheFourFilesWithTheirTypes) {
    AssetTable table;
    struct Case { const char* key; const char* type; };
    for (auto [key, type] : {Case{"/index.html", "text/html; charset=utf-8"}, Case{"/logo.svg", "image/svg+xml"},
                             Case{"/start.css", "text/css; charset=utf-8"},
                             Case{"/start.js", "text/javascript; charset=utf-8"}}) {
        auto asset = table.lookup(key);
        ASSERT_TRUE(asset) << key;
        EXPECT_EQ(asset->content_type, type);
        EXPECT_FALSE(asset->bytes.empty()) << key;
        // Only the HTML page carries a policy; the other assets must have none.
        EXPECT_EQ(asset->content_security_policy.has_value(), std::string_view(key) == "/index.html") << key;
    }
    // Keys match exactly: the leading slash and letter case count, and neither `/` nor a path with
    // `..` is resolved to the index page.
    for (const char* missing : {"/", "", "index.html", "/INDEX.HTML", "/../index.html", "/start.js.map"})
        EXPECT_FALSE(table.lookup(missing)) << missing;
}

TEST(AssetTable, PolicyCarriesTheHashOfTheServedScript) {
    AssetTable table;
    std::string script = table.lookup("/start.js")->bytes;
    // The built-in home origin is written into the served script.
    EXPECT_EQ(script.find("__ORIGIN__"), std::string::npos);
    // The expected hash is taken from the bytes as served, so a policy hashed before the origin
    // was filled in would not match.
    std::string policy = *table.lookup("/index.html")->content_security_policy;
    EXPECT_EQ(policy,
              "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' " + sha256_source(script) +
                  "; connect-src https: http://127.0.0.1:* http://localhost:*; img-src 'self' data:");
    // The policy above without the hash and the space before it: 71 characters up to the script's
    // 'self' and 80 after it.
    EXPECT_EQ(kContentSecurityPolicy.size(), 151u);
}

}  // namespace
}  // namespace tovaru
