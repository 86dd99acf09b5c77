// Feeds arbitrary bytes to the desktop features' readers of outside input:
// download names (engine proposals and URL segments), the user-dirs file and
// the notices command's arguments. Besides not crashing, a cleaned name must
// be non-empty valid UTF-8 without "/" or NUL, so it can only ever name an
// entry directly inside the download folder.

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_numbering.h"
#include "desktop/downloads/download_name.h"
#include "desktop/notices/notices_command.h"
#include "support/fake_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string cleaned = tovaru::clean_file_name(input);
    if (!g_utf8_validate(cleaned.data(), static_cast<gssize>(cleaned.size()), nullptr)) std::abort();
    if (cleaned.find('/') != std::string::npos || cleaned.find('\0') != std::string::npos) std::abort();
    if (!input.empty() && cleaned.empty()) std::abort();

    // A shortened name fits with room for a number, is still UTF-8 and is
    // never emptied.
    std::string shortened = tovaru::shell::shorten_name(cleaned, 255, tovaru::shell::kNumberingRoom);
    if (shortened.size() + tovaru::shell::kNumberingRoom > 255) std::abort();
    if (!g_utf8_validate(shortened.data(), static_cast<gssize>(shortened.size()), nullptr)) std::abort();
    if (!cleaned.empty() && shortened.empty()) std::abort();

    auto folder = tovaru::shell::configured_download_folder(input, "/h/me");
    if (folder && (folder->empty() || folder->front() != '/' || *folder == "/h/me")) std::abort();

    auto args = nlohmann::json::parse(input, nullptr, false);
    if (!args.is_discarded()) {
        auto app = std::make_shared<tovaru::testing::FakeApp>();
        auto window = app->add_window("main");
        window->url = "https://tovaru.test/app";
        auto result = tovaru::notices(tovaru::shell::CommandCall{"notices", args, app, window});
        bool rejected = std::holds_alternative<tovaru::shell::CommandRejection>(result);
        // A refused call never touches the badge; an accepted one always does.
        if (rejected != app->badge_updates.empty()) std::abort();
    }
    return 0;
}
