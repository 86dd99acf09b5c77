#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/downloads/download_failure.h"

namespace tovaru::shell {

enum class DownloadTextLanguage { japanese, english };

// What the shell says about downloads: the window's downloads panel, the
// tray's tooltip and the notification of a failure. One table per language.
struct DownloadTexts {
    DownloadTextLanguage language = DownloadTextLanguage::japanese;
    std::string panel;           // the panel's own name, for assistive technology
    std::string close;           // hides the panel
    std::string cancel;          // stops a running download
    std::string open;            // opens a finished file
    std::string show_in_folder;  // shows a finished file in the file manager
    std::string downloaded;      // a finished download's status line

    // "Could not download “report.pdf”." and why, in one sentence pair.
    std::string failed(const std::string& name, DownloadFailure why) const;
    // A download that is complete but could not be given its name: where it is.
    std::string kept_at(const std::string& name, const std::string& path) const;
    // The tray's line while downloads run ("2 downloads running").
    std::string running(std::size_t count) const;
};

DownloadTexts download_texts(DownloadTextLanguage language);

// The texts in the language of the shell's other native texts, from the
// user's locale names, most preferred first.
DownloadTexts download_texts_for(const std::vector<std::string>& locale_names);

}  // namespace tovaru::shell
