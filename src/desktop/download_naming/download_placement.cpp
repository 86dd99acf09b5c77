#include "desktop/download_naming/download_placement.h"

#include <cstdlib>
#include <memory>

#include "desktop/download_naming/download_name.h"
#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_numbering.h"
#include "shell/downloads/free_name.h"

namespace tovaru {
namespace {

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// What a request without the shell's answers sees: an empty folder of the
// usual name limit.
class NothingKnown : public shell::DownloadFolderNames {
public:
    bool taken(const std::string&) override { return false; }
    std::size_t name_limit() override { return 255; }
};

}  // namespace

std::string choose_download_destination(std::string_view proposed_path, const Url& url,
                                        const std::string& folder, shell::DownloadFolderNames& names) {
    // Cleaning removes every "/" and the raw name is never "." or "..", so
    // the destination always names an entry directly inside `folder`.
    std::string cleaned = clean_file_name(raw_download_name(proposed_path, url));
    // A name longer than the folder takes would be fetched in full and then
    // fail to land. Room is kept for the number that the name may still get,
    // here or when the download is moved into place.
    std::string name = shell::shorten_name(cleaned, names.name_limit(), shell::kNumberingRoom);
    // When every numbered form is taken too, the first candidate is the
    // answer even though something is there. The shell never writes over
    // it: it moves a finished download into place only under a free name.
    const auto free = shell::free_name_for_placement(
        name, [&names](const std::string& candidate) { return names.taken(candidate); });
    return shell::join_path(folder, free.value_or(name));
}

DownloadPlacement::DownloadPlacement(shell::AppHandlePtr app) : m_app(std::move(app)) {}

std::string DownloadPlacement::on_requested(const shell::DownloadRequested& event) {
    NothingKnown nothing_known;
    shell::DownloadFolderNames& names = event.folder_names ? *event.folder_names : nothing_known;
    return choose_download_destination(event.proposed_path, event.url, event.download_folder.value_or(""),
                                       names);
}

void DownloadPlacement::on_finished(const shell::DownloadFinished& event) {
    if (!event.success || !event.final_path || !m_app) return;
    std::unique_ptr<char, FreeDeleter> canonical(realpath(event.final_path->c_str(), nullptr));
    if (!canonical) return;
    m_app->file_viewer().show_file(canonical.get());
}

}  // namespace tovaru
