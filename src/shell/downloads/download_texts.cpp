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

DownloadTexts download_texts(Language language) {
    if (language == Language::japanese)
        return {language, "ダウンロード",     "閉じる",          "キャンセル",
                "開く",   "フォルダーに表示", "ダウンロード完了"};
    return {language, "Downloads", "Close", "Cancel", "Open", "Show in Folder", "Downloaded"};
}

}  // namespace tovaru::shell
