// Feeds arbitrary bytes to the desktop features' readers of outside input:
// the user-dirs file and the notices command's arguments (download names
// have a target of their own, download_name_fuzz). Besides not crashing, a
// configured download folder is absolute and never the home folder itself,
// and the notices command touches the badge exactly when it accepts a call.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/downloads/download_folder.h"
#include "desktop/notices/notices_command.h"
#include "support/fake_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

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
