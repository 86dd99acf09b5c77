/*
 * Composes the sentences about downloads in Japanese or English. download_texts() hands out one of
 * two fixed tables, and the methods branch on that table's own language field, so its fixed labels
 * and the sentences built from it stay in the same language. Names, paths and counts are joined in
 * exactly as given. The failure reasons are whole sentences with their own closing mark, so
 * failed() can append one unchanged.
 */
#include "shell/downloads/download_texts.h"


namespace tovaru::shell {
namespace {

// Returns a reference into the caller's table, so the result is valid only as long as that table.
// The switch has no default label, and `other` leaves it by break, so a value outside the listed
// cases also ends at the general reason instead of running off the end of the function.
const std::string& reason(const DownloadTexts::FailureReasons& reasons, DownloadFailure why) {
    switch (why) {
        case DownloadFailure::disk_full:
            return reasons.disk_full;
        case DownloadFailure::too_large:
            return reasons.too_large;
        case DownloadFailure::no_permission:
            return reasons.no_permission;
        case DownloadFailure::folder_missing:
            return reasons.folder_missing;
        case DownloadFailure::network:
            return reasons.network;
        case DownloadFailure::cancelled:
            return reasons.cancelled;
        case DownloadFailure::blocked:
            return reasons.blocked;
        case DownloadFailure::other:
            break;
    }
    return reasons.other;
}

}  // namespace

std::string DownloadTexts::failed(const std::string& name, DownloadFailure why) const {
    if (language == Language::japanese)
        return "「" + name + "」をダウンロードできませんでした。" + reason(reasons, why);
    // The space after the period separates the two sentences; the Japanese form needs none after
    // its 。.
    return "Could not download \u201C" + name + "\u201D. " + reason(reasons, why);
}

std::string DownloadTexts::kept_at(const std::string& name, const std::string& path) const {
    if (language == Language::japanese)
        return "「" + name +
               "」はダウンロードしましたが、その名前で保存できませんでした。ファイルはここにあります: " +
               path;
    return "\u201C" + name +
           "\u201D was downloaded but could not be saved under its name. The file is at: " + path;
}

std::string DownloadTexts::running(std::size_t count) const {
    if (language == Language::japanese) return "ダウンロード中 " + std::to_string(count) + " 件";
    // Only exactly 1 takes the singular, so 0 reads "0 downloads running". The Japanese wording
    // does not change with the number.
    return std::to_string(count) + (count == 1 ? " download running" : " downloads running");
}

std::string DownloadTexts::starting(const std::string& name) const {
    if (language == Language::japanese) return "「" + name + "」をダウンロードしています";
    return "Downloading \u201C" + name + "\u201D";
}

std::string DownloadTexts::finished(const std::string& name) const {
    if (language == Language::japanese) return "「" + name + "」をダウンロードしました";
    return "\u201C" + name + "\u201D downloaded";
}

std::string DownloadTexts::cancelled(const std::string& name) const {
    if (language == Language::japanese) return "「" + name + "」のダウンロードをキャンセルしました";
    return "\u201C" + name + "\u201D cancelled";
}

std::string DownloadTexts::waiting_for_answer(const std::string& name) const {
    if (language == Language::japanese) return "「" + name + "」は確認を待っています";
    return "\u201C" + name + "\u201D is waiting for your answer";
}

std::string DownloadTexts::followed_by(const std::string& first, const std::string& second) const {
    // The mark is compared as a string, not a char, because 。 takes several bytes in UTF-8. A
    // `first` that already ends in it is not closed twice.
    if (language == Language::japanese) return first.ends_with("。") ? first + second : first + "。" + second;
    // "Blocked 2 downloads" and "1 download running" become "Blocked 2 downloads. 1 download
    // running"; a `first` that already ends in a period gets only the space.
    return first.ends_with(".") ? first + " " + second : first + ". " + second;
}

std::string DownloadTexts::blocked(std::size_t count) const {
    if (language == Language::japanese)
        return "ダウンロード " + std::to_string(count) + " 件をブロックしました";
    return "Blocked " + std::to_string(count) + (count == 1 ? " download" : " downloads");
}

// With 3 finished and 1 failed this gives "3 downloads finished, 1 failed"; with 3 and 0 the
// failure part is left off. With 0 finished and 2 failed it gives "2 downloads failed".
std::string DownloadTexts::burst_ended(std::size_t finished, std::size_t failed) const {
    // All of them failed: "0 downloads finished" would bury the news.
    if (finished == 0) {
        if (language == Language::japanese) return "ダウンロード失敗 " + std::to_string(failed) + " 件";
        return std::to_string(failed) + (failed == 1 ? " download failed" : " downloads failed");
    }
    if (language == Language::japanese) {
        std::string text = "ダウンロード完了 " + std::to_string(finished) + " 件";
        if (failed) text += "、失敗 " + std::to_string(failed) + " 件";
        return text;
    }
    std::string text = std::to_string(finished) + (finished == 1 ? " download finished" : " downloads finished");
    if (failed) text += ", " + std::to_string(failed) + " failed";
    return text;
}

// FinishedNotices puts this in place of the file's name once a burst has more than one finished
// file.
std::string DownloadTexts::files(std::size_t count) const {
    if (language == Language::japanese) return "ファイル " + std::to_string(count) + " 個";
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// Both tables are built on the first call, whichever language is asked for, and C++ runs that
// initialisation once even if threads make the first call together. Later calls return the same
// objects, so callers may keep the reference while the program runs.
const DownloadTexts& download_texts(Language language) {
    // Designated initialisers must follow the order of the struct's fields. A string left out
    // would still compile and show as empty text, so a new field needs an entry in both tables.
    static const DownloadTexts japanese{
        .language = Language::japanese,
        .panel = "ダウンロード",
        .close = "ダウンロードを閉じる",
        .cancel = "キャンセル",
        .open = "開く",
        .show_in_folder = "フォルダーに表示",
        .downloaded = "ダウンロード完了",
        .waiting = "確認を待っています",
        .several_files = "このページが複数のファイルをダウンロードしようとしています",
        .allow = "許可",
        .block = "ブロック",
        .reasons =
            {
                .disk_full = "ディスクの空き容量が足りません。",
                .too_large = "このディスクには大きすぎるファイルです。",
                .no_permission = "ダウンロードフォルダーに書き込む権限がありません。",
                .folder_missing = "ダウンロードフォルダーがなく、作成もできませんでした。",
                .network = "途中で接続が切れました。",
                .cancelled = "キャンセルしました。",
                .blocked = "このページのダウンロードをブロックしました。",
                .other = "ファイルを保存できませんでした。",
            },
    };
    static const DownloadTexts english{
        .language = Language::english,
        .panel = "Downloads",
        .close = "Close downloads",
        .cancel = "Cancel",
        .open = "Open",
        .show_in_folder = "Show in Folder",
        .downloaded = "Downloaded",
        .waiting = "Waiting for your answer",
        .several_files = "This page wants to download several files",
        .allow = "Allow",
        .block = "Block",
        .reasons =
            {
                .disk_full = "The disk is full.",
                .too_large = "The file is too large for this disk.",
                .no_permission = "There is no permission to write to the Downloads folder.",
                .folder_missing = "The Downloads folder does not exist and could not be created.",
                .network = "The connection was lost before it was complete.",
                .cancelled = "It was cancelled.",
                .blocked = "You blocked this page\u2019s downloads.",
                .other = "The file could not be saved.",
            },
    };
    // Whatever is not Japanese gets the English table, matching the methods, which test for
    // Japanese alone.
    return language == Language::japanese ? japanese : english;
}

}  // namespace tovaru::shell
