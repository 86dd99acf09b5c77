/*
 * Checks the wording of download messages in Japanese and English. Every listed failure reason
 * must give a text that holds the file name and differs from the others, and a few sentences are
 * compared in full. The count of running downloads is checked for singular and plural.
 */
#include "shell/downloads/download_texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace tovaru::shell {
namespace {

TEST(DownloadTexts, EachFailureIsSaidInBothLanguagesWithTheFileName) {
    // Written out by hand, so a reason added to the enum is tested only once it is added here too.
    const DownloadFailure all[] = {DownloadFailure::disk_full,     DownloadFailure::too_large,
                                   DownloadFailure::no_permission, DownloadFailure::folder_missing,
                                   DownloadFailure::network,       DownloadFailure::cancelled,
                                   DownloadFailure::blocked,       DownloadFailure::other};
    for (auto language : {Language::japanese, Language::english}) {
        const DownloadTexts texts = download_texts(language);
        // The file name is the same each time, so two reasons with the same wording collapse into
        // one entry and the size falls below 8.
        std::set<std::string> said;
        for (DownloadFailure why : all) {
            const std::string text = texts.failed("report.pdf", why);
            EXPECT_NE(text.find("report.pdf"), std::string::npos) << text;
            said.insert(text);
        }
        EXPECT_EQ(said.size(), std::size(all)) << "every reason is worded differently";
    }
    EXPECT_EQ(download_texts(Language::english).failed("a.bin", DownloadFailure::disk_full),
              "Could not download \u201Ca.bin\u201D. The disk is full.");
    EXPECT_EQ(download_texts(Language::japanese).failed("a.bin", DownloadFailure::disk_full),
              "「a.bin」をダウンロードできませんでした。ディスクの空き容量が足りません。");
    // Only the path is looked for, which leaves the sentence around it free to change.
    EXPECT_NE(
        download_texts(Language::english).kept_at("a.bin", "/d/.tovaru-x.part").find("/d/.tovaru-x.part"),
        std::string::npos);
}

TEST(DownloadTexts, CountRunningDownloads) {
    EXPECT_EQ(download_texts(Language::english).running(1), "1 download running");
    EXPECT_EQ(download_texts(Language::english).running(3), "3 downloads running");
    EXPECT_EQ(download_texts(Language::japanese).running(3), "ダウンロード中 3 件");
}

}  // namespace
}  // namespace tovaru::shell
