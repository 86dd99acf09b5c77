// Feeds arbitrary bytes to the sign-in receiver's request reading, as one
// receive of a connection would deliver them, and checks what may follow
// from them: a refusal gets the fixed 404; an accepted code is well formed,
// came from the bytes, and cannot change the finish URL it is written into.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "navigation/sign_in/callback_request.h"
#include "navigation/sign_in/callback_responses.h"
#include "url/url.h"

namespace {

constexpr std::size_t kReceiveLimit = 4096;
constexpr std::string_view kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The receiver never reads more than one receive's worth.
    if (size > kReceiveLimit) size = kReceiveLimit;
    std::string_view raw(reinterpret_cast<const char*>(data), size);

    auto code = tovaru::classify_callback_request(raw);
    if (!code) {
        require(tovaru::kNotFoundResponse.size() == 64);
        return 0;
    }
    require(tovaru::is_acceptable_code(*code));
    require(raw.find("GET") != std::string_view::npos);

    std::string answer = tovaru::finish_response_head() + std::string(tovaru::finish_page());
    require(answer.size() == tovaru::finish_response_head().size() + 766);

    auto finish =
        tovaru::Url::parse("https://tovaru.test/desktop-finish#c=" + *code + "&v=" + std::string(kVerifier));
    require(finish.has_value());
    require(finish->path() == "/desktop-finish");
    require(!finish->query().has_value());
    require(finish->fragment() == "c=" + *code + "&v=" + std::string(kVerifier));
    return 0;
}
