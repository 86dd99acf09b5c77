#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "shell/downloads/download_list.h"

namespace tovaru::shell {

// One burst of downloads: from the first that starts while none runs until
// none runs again. Forty files from one click are one event to the user,
// so what is said about them is said once per burst, not once per file.
class DownloadBurst {
public:
    enum class Moment {
        // Nothing worth saying.
        none,
        // The burst's first download started.
        began,
        // A download ended while others of the burst still run.
        one_ended,
        // The last running download ended; the tallies say how.
        ended,
    };

    // Follows a download as the list reports it; a waiting one is not
    // followed until it runs or ends. After `ended`, the tallies stay
    // readable until the next download is followed.
    Moment follow(const Download& download);

    // The downloads of the burst that finished (their names and where they
    // landed) and how many failed; cancels and Blocks are the user's own
    // doing and are not counted.
    const std::vector<std::string>& finished_names() const { return m_finished_names; }
    const std::vector<std::string>& finished_paths() const { return m_finished_paths; }
    std::size_t failed() const { return m_failed; }
    // How many downloads of the burst have ended, cancels included.
    std::size_t ended() const { return m_ended.size(); }
    // The reason of the last failure, the sentence that says it.
    const std::string& last_failure() const { return m_last_failure; }

private:
    std::set<Download::Id> m_running;
    std::set<Download::Id> m_ended;
    bool m_over = true;
    std::vector<std::string> m_finished_names;
    std::vector<std::string> m_finished_paths;
    std::size_t m_failed = 0;
    std::string m_last_failure;
};

}  // namespace tovaru::shell
