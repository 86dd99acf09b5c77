#include "desktop/download_placement.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "desktop/download_folder.h"
#include "desktop/download_name.h"

namespace tovaru {
namespace {

constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 999;

// Whether a directory entry is already there, links included. A dangling
// link counts as taken: the engine refuses to write through it ("File
// exists") and then deletes the link as part of cleaning up the failed
// download, so handing it out would lose the link and the download both.
// Any other failure (no such file, no permission, a file where a folder
// should be) counts as free: the engine cannot write there either.
bool something_exists_at(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

}  // namespace

std::string choose_download_destination(std::string_view proposed_path, const Url& url,
                                        const std::string& folder) {
    // Cleaning removes every "/" and the raw name is never "." or "..", so
    // the destination always names an entry directly inside `folder`.
    std::string name = clean_file_name(raw_download_name(proposed_path, url));
    std::string first_candidate = join_path(folder, name);
    if (!something_exists_at(first_candidate)) return first_candidate;

    NameParts parts = split_at_last_dot(name);
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        std::string candidate = join_path(folder, numbered_name(parts, number));
        if (!something_exists_at(candidate)) return candidate;
    }
    // Every alternative is taken, and the first candidate is the answer even
    // though something is there. It is not safe to let the engine try it:
    // with overwriting off it fails with "File exists" and then deletes the
    // existing file while cleaning up. The shell has to cancel a download
    // whose destination already exists instead of starting it.
    return first_candidate;
}

DownloadPlacement::DownloadPlacement(shell::AppHandlePtr app) : m_app(std::move(app)) {}

std::string DownloadPlacement::on_requested(const shell::DownloadRequested& event) {
    return choose_download_destination(event.proposed_path, event.url, find_download_folder().value_or(""));
}

void DownloadPlacement::on_finished(const shell::DownloadFinished& event) {
    if (!event.success || !event.final_path || !m_app) return;
    std::unique_ptr<char, FreeDeleter> canonical(realpath(event.final_path->c_str(), nullptr));
    if (!canonical) return;
    m_app->file_viewer().show_file(canonical.get());
}

}  // namespace tovaru
