/*
 * Checks the files that the asset table serves by exact path, and the content security policy that
 * comes with the HTML page. The policy has to name the script by its hash, so the second test
 * computes that hash on its own from the served bytes and builds the expected policy text around
 * it.
 */
#include "app/asset_table.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tovaru {
namespace {

std::string sha256_source(const std::string& bytes) {
    gsize size = 32;
    guint8 digest[32];
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    // The size is read as the room in the buffer and written back as the digest length, so it must
    // start at 32.
    g_checksum_get_digest(checksum, digest, &size);
    g_checksum_free(checksum);
    gchar* encoded = g_base64_encode(digest, size);
    std::string source = std::string("'sha256-") + encoded + "'";
    g_free(encoded);
    return source;
}

TEST(AssetTable, ServesTheFourFilesWithTheirTypes) {
    AssetTable table;
    struct Case {
        const char* key;
        const char* type;
    };
    for (auto [key, type] :
         {Case{"/index.html", "text/html; charset=utf-8"}, Case{"/logo.svg", "image/svg+xml"},
          Case{"/start.css", "text/css; charset=utf-8"},
          Case{"/start.js", "text/javascript; charset=utf-8"}}) {
        auto asset = table.lookup(key);
        ASSERT_TRUE(asset) << key;
        EXPECT_EQ(asset->content_type, type);
        EXPECT_FALSE(asset->bytes.empty()) << key;
        EXPECT_EQ(asset->content_security_policy.has_value(), std::string_view(key) == "/index.html") << key;
    }
    // Keys match exactly: there is no default page for "/", no case folding and no resolving of
    // "..".
    for (const char* missing : {"/", "", "index.html", "/INDEX.HTML", "/../index.html", "/start.js.map"})
        EXPECT_FALSE(table.lookup(missing)) << missing;
}

TEST(AssetTable, PolicyCarriesTheHashOfTheServedScript) {
    AssetTable table;
    std::string script = table.lookup("/start.js")->bytes;
    // The built-in home origin is written into the served script.
    EXPECT_EQ(script.find("__ORIGIN__"), std::string::npos);
    std::string policy = *table.lookup("/index.html")->content_security_policy;
    EXPECT_EQ(policy, "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' " +
                          sha256_source(script) +
                          "; connect-src https: http://127.0.0.1:* http://localhost:*; img-src 'self' data:");
    // The served policy above, less the hash source and the space before it, is 151 characters
    // long.
    EXPECT_EQ(kContentSecurityPolicy.size(), 151u);
}

}  // namespace
}  // namespace tovaru
