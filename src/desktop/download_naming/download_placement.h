#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/api/app_handle.h"
#include "shell/api/window_options.h"

namespace tovaru {

// Where a requested download goes: `folder` (empty: a bare relative name)
// joined with a name chosen from the shell's proposal. The proposal's name
// (else the URL's last segment, else the default name) is cleaned and
// shortened to the folder's name limit; when that name is free it is the
// choice, so a proposal the shell has already numbered ("report (1).pdf")
// stays as it is. When it is taken, the choice is its first free form by
// the placement's numbering ("stem (n)extension", n from 2 to 999); when
// all of those are taken too, the name itself after all. The engine cleans
// the names it suggests itself ("a:b.txt" reaches the shell as "a_b.txt"),
// so with this engine the placement's numbering shows on names that the
// shortening makes taken. Pure: it asks `names` and touches nothing.
std::string choose_download_destination(std::string_view proposed_path, const Url& url,
                                        const std::string& folder, shell::DownloadFolderNames& names);

// The download callback of the main window: every download goes straight
// into the user's download folder under a cleaned, free name, with no
// dialog and no refusal. Keeps nothing between downloads.
class DownloadPlacement : public shell::DownloadHandler {
public:
    explicit DownloadPlacement(shell::AppHandlePtr app);

    std::string on_requested(const shell::DownloadRequested& event) override;
    // A finished download with a final path is shown selected in the file
    // manager; failures, and downloads without a path, do nothing.
    void on_finished(const shell::DownloadFinished& event) override;

private:
    shell::AppHandlePtr m_app;
};

}  // namespace tovaru
