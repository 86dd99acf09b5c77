/*
 * Pins the bytes of the fixed sign-in answers: the 404, the finish page and the head that goes
 * before it. The page's real length and its announced length are separate literals, so a change to
 * the page text means updating 766 in both tests.
 */
#include "navigation/sign_in/callback_responses.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tovaru {
namespace {

TEST(CallbackResponses, NotFoundIsTheFixed64ByteAnswer) {
    // Three lines of 24, 19 and 19 bytes with their CRLFs, plus 2 for the blank line, make 64.
    EXPECT_EQ(kNotFoundResponse, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(kNotFoundResponse.size(), 64u);
}

TEST(CallbackResponses, FinishPageIsThe766ByteSignedInPage) {
    std::string_view page = finish_page();
    // Bytes, not characters: the Japanese heading takes several bytes per character in UTF-8, and
    // Content-Length counts bytes.
    EXPECT_EQ(page.size(), 766u);
    EXPECT_TRUE(page.starts_with("<!doctype html><html lang=\"ja\"><meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.ends_with("</div></body></html>"));
    EXPECT_EQ(page.find('\n'), std::string_view::npos);
    EXPECT_EQ(page.find("<head"), std::string_view::npos);
    EXPECT_NE(page.find("<title>Tovaru</title><body style="), std::string_view::npos);
    EXPECT_NE(page.find(">ログインできました</h1>"), std::string_view::npos);
    EXPECT_NE(page.find(">Signed in. Please return to the Tovaru app. You can close this tab.</p>"),
              std::string_view::npos);
}

TEST(CallbackResponses, FinishHeadAnnouncesThePageLength) {
    EXPECT_EQ(finish_response_head(),
              "HTTP/1.1 200 OK\r\n"
              "Content-Type: text/html; charset=utf-8\r\n"
              "Content-Length: 766\r\n"
              "Cache-Control: no-store\r\n"
              "Connection: close\r\n"
              "\r\n");
}

}  // namespace
}  // namespace tovaru
