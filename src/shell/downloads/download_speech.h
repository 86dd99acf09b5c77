#pragma once

#include <string>

#include "shell/downloads/download_burst.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell {

// What a window says aloud about its downloads, for screen readers: the
// start of a burst with the file's name, its end with the name and how it
// went, or for several files how many finished and failed. Nothing in
// between, so that sixty files are two sentences, not a hundred and twenty.
// It is the one voice of the downloads: the panel's rows show the same news
// without speaking it, so that a failure is heard once, with its file and
// its reason.
class DownloadSpeech {
public:
    explicit DownloadSpeech(DownloadTexts texts) : m_texts(std::move(texts)) {}

    // The sentence to say now about this change, or "" for none.
    std::string on_change(const Download& download);

private:
    DownloadTexts m_texts;
    DownloadBurst m_burst;
};

}  // namespace tovaru::shell
