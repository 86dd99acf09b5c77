#pragma once

#include <cstddef>
#include <string>
#include "base/native_language.h"
#include "shell/downloads/download_failure.h"

namespace tovaru::shell {

// What the shell says about downloads: the window's downloads panel, the
// tray's tooltip and the notification of a failure. One table per language.
struct DownloadTexts {
    Language language;
    std::string panel;           // the panel's own name, for assistive technology
    std::string close;           // hides the panel
    std::string cancel;          // stops a running download
    std::string open;            // opens a finished file
    std::string show_in_folder;  // shows a finished file in the file manager
    std::string downloaded;      // a finished download's status line
    std::string waiting;         // a held download's status line, until the user answers
    // The question when a page downloads file after file without a click.
    std::string several_files;
    std::string allow;
    std::string block;
    // Why a download failed, the second sentence of failed().
    struct FailureReasons {
        std::string disk_full;
        std::string too_large;
        std::string no_permission;
        std::string folder_missing;
        std::string network;
        std::string cancelled;
        std::string blocked;
        std::string other;
    } reasons;

    // What a screen reader hears: a download starting, one ending or
    // cancelled, a burst of several ending.
    std::string starting(const std::string& name) const;
    std::string finished(const std::string& name) const;
    std::string cancelled(const std::string& name) const;
    // What a screen reader calls a download's row while it waits for the
    // user's answer: "“report.pdf” is waiting for your answer".
    std::string waiting_for_answer(const std::string& name) const;
    std::string burst_ended(std::size_t finished, std::size_t failed) const;
    // Two sentences said as one: `first`, closed if it is not, then `second`.
    std::string followed_by(const std::string& first, const std::string& second) const;
    // What the user's Block did: "Blocked 2 downloads".
    std::string blocked(std::size_t count) const;
    // What a notification names: the file, or how many.
    std::string files(std::size_t count) const;

    // "Could not download “report.pdf”." and why, in one sentence pair.
    std::string failed(const std::string& name, DownloadFailure why) const;
    // A download that is complete but could not be given its name: where it is.
    std::string kept_at(const std::string& name, const std::string& path) const;
    // The tray's line while downloads run ("2 downloads running").
    std::string running(std::size_t count) const;
};

const DownloadTexts& download_texts(Language language);

}  // namespace tovaru::shell
