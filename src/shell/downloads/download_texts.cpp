#include "shell/downloads/download_texts.h"


namespace tovaru::shell {
namespace {

const char* reason(Language language, DownloadFailure why) {
    const bool ja = language == Language::japanese;
    switch (why) {
        case DownloadFailure::disk_full:
            return ja ? "ディスクの空き容量が足りません。" : "The disk is full.";
        case DownloadFailure::too_large:
            return ja ? "このディスクには大きすぎるファイルです。" : "The file is too large for this disk.";
        case DownloadFailure::no_permission:
            return ja ? "ダウンロードフォルダーに書き込む権限がありません。"
                      : "There is no permission to write to the Downloads folder.";
        case DownloadFailure::folder_missing:
            return ja ? "ダウンロードフォルダーがなく、作成もできませんでした。"
                      : "The Downloads folder does not exist and could not be created.";
        case DownloadFailure::network:
            return ja ? "途中で接続が切れました。" : "The connection was lost before it was complete.";
        case DownloadFailure::cancelled:
            return ja ? "キャンセルしました。" : "It was cancelled.";
        case DownloadFailure::other:
            break;
    }
    return ja ? "ファイルを保存できませんでした。" : "The file could not be saved.";
}

}  // namespace

std::string DownloadTexts::failed(const std::string& name, DownloadFailure why) const {
    if (language == Language::japanese)
        return "「" + name + "」をダウンロードできませんでした。" + reason(language, why);
    return "Could not download \u201C" + name + "\u201D. " + reason(language, why);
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

std::string DownloadTexts::followed_by(const std::string& first, const std::string& second) const {
    if (language == Language::japanese) return first.ends_with("。") ? first + second : first + "。" + second;
    return first.ends_with(".") ? first + " " + second : first + ". " + second;
}

std::string DownloadTexts::blocked(std::size_t count) const {
    if (language == Language::japanese)
        return "ダウンロード " + std::to_string(count) + " 件をブロックしました";
    return "Blocked " + std::to_string(count) + (count == 1 ? " download" : " downloads");
}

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

std::string DownloadTexts::files(std::size_t count) const {
    if (language == Language::japanese) return "ファイル " + std::to_string(count) + " 個";
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

DownloadTexts download_texts(Language language) {
    DownloadTexts texts;
    texts.language = language;
    if (language == Language::japanese) {
        texts.panel = "ダウンロード";
        texts.close = "ダウンロードを閉じる";
        texts.cancel = "キャンセル";
        texts.open = "開く";
        texts.show_in_folder = "フォルダーに表示";
        texts.downloaded = "ダウンロード完了";
        texts.several_files = "このページが複数のファイルをダウンロードしようとしています";
        texts.allow = "許可";
        texts.block = "ブロック";
        return texts;
    }
    texts.panel = "Downloads";
    texts.close = "Close downloads";
    texts.cancel = "Cancel";
    texts.open = "Open";
    texts.show_in_folder = "Show in Folder";
    texts.downloaded = "Downloaded";
    texts.several_files = "This page wants to download several files";
    texts.allow = "Allow";
    texts.block = "Block";
    return texts;
}

}  // namespace tovaru::shell
