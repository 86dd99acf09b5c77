#pragma once

#include <string>

#include "shell/downloads/download_burst.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell {

// What a window says aloud about its downloads, for screen readers: the
// start of a burst with the file's name, and the end of every download as it
// comes, also while others still run: "“report.pdf” downloaded", its failure
// with the reason, or "“report.pdf” cancelled" (a cancel from the panel, the
// user's own doing, is still news to one who cannot see the row go). The
// last end of a burst of several also says how the burst went ("3 downloads
// finished, 1 failed"), in the same sentence, so that the last thing heard
// is the whole of it. A download waiting for the user's answer is not
// spoken of: the question in the message bar speaks for it, and the press
// of Block for the downloads it ends. It is the one voice of the downloads:
// the panel's rows show the same news without speaking it, so that a
// failure is heard once, with its file and its reason.
class DownloadSpeech {
public:
    explicit DownloadSpeech(DownloadTexts texts) : m_texts(std::move(texts)) {}

    // The sentence to say now about this change, or "" for none.
    std::string on_change(const Download& download);

private:
    // What this download's own end is to the user.
    std::string end_of(const Download& download) const;

    DownloadTexts m_texts;
    DownloadBurst m_burst;
};

}  // namespace tovaru::shell
