/*
 * Checks how a failed download gets its reason and the words shown for it. An errno value, or the
 * engine's kind of failure with its message and the folder's errno, is turned into a
 * DownloadFailure, and the text tests build sentences from such reasons in both languages.
 * folder_condition answers in the same form as the folder errno of the engine cases, with 0 for a
 * folder that is fine. The tests share no state.
 */
#include "shell/downloads/download_failure.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>

#include "shell/downloads/download_texts.h"
#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

TEST(DownloadFailure, SystemErrorsSayWhy) {
    struct Case {
        int error;
        DownloadFailure expected;
    };
    // Several errors share one reason, so a new errno belongs in the group whose wording fits it.
    // An error without a group gives other, and so does 0: it is not treated as a success.
    const Case cases[] = {
        {ENOSPC, DownloadFailure::disk_full},
        {EDQUOT, DownloadFailure::disk_full},
        {EFBIG, DownloadFailure::too_large},
        {EACCES, DownloadFailure::no_permission},
        {EPERM, DownloadFailure::no_permission},
        {EROFS, DownloadFailure::no_permission},
        {ENOENT, DownloadFailure::folder_missing},
        {ENOTDIR, DownloadFailure::folder_missing},
        {EIO, DownloadFailure::other},
        {0, DownloadFailure::other},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_from_errno(c.error), c.expected) << g_strerror(c.error);
}

// The engine gives no error number for a failed write, only a message such
// as GIO's "Error writing to file: No space left on device".
TEST(DownloadFailure, EngineErrorsSayWhy) {
    // The wording of g_strerror depends on the locale, so the messages are put together with it at
    // run time; a literal English text would fit only an English locale.
    const std::string disk_full = std::string("Error writing to file: ") + g_strerror(ENOSPC);
    const std::string denied = std::string("Error opening file: ") + g_strerror(EACCES);
    const std::string gone = std::string("Error moving file: ") + g_strerror(ENOENT);
    struct Case {
        const char* name;
        EngineFailure engine;
        std::string message;
        // With 0 the folder shows no trouble and the message decides. The same denied message
        // gives disk_full beside ENOSPC here, but no_permission beside 0.
        int folder_errno;
        DownloadFailure expected;
    };
    // The engine's kind is weighed first, and the message counts only for a destination failure:
    // the last row carries the disk-full text and still ends as other.
    const Case cases[] = {
        {"network", EngineFailure::network, "Connection terminated unexpectedly", 0,
         DownloadFailure::network},
        {"cancelled", EngineFailure::cancelled_by_user, "", 0, DownloadFailure::cancelled},
        {"disk_full_in_message", EngineFailure::destination, disk_full, 0, DownloadFailure::disk_full},
        // The folder's real state comes before what the message names.
        {"folder_before_message", EngineFailure::destination, denied, ENOSPC, DownloadFailure::disk_full},
        {"folder_not_writable", EngineFailure::destination, disk_full, EACCES, DownloadFailure::no_permission},
        {"message_when_folder_fine", EngineFailure::destination, denied, 0, DownloadFailure::no_permission},
        // The folder is there: a missing file is not a missing folder.
        {"file_gone_folder_there", EngineFailure::destination, gone, 0, DownloadFailure::other},
        {"folder_when_message_silent", EngineFailure::destination, "It failed", ENOSPC,
         DownloadFailure::disk_full},
        {"folder_gone", EngineFailure::destination, "", ENOENT, DownloadFailure::folder_missing},
        {"destination_unknown", EngineFailure::destination, "", 0, DownloadFailure::other},
        {"other", EngineFailure::other, disk_full, 0, DownloadFailure::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_from_engine(c.engine, c.message, c.folder_errno), c.expected) << c.name;
}

TEST(DownloadFailure, FolderConditionAfterAFailedWrite) {
    testing::TempFolder folder;
    EXPECT_EQ(folder_condition(folder.path()), 0);
    EXPECT_EQ(folder_condition(folder / "gone"), ENOENT);
    // The stream is a temporary, closed at the end of this statement, so the file is there before
    // the next line looks at it.
    std::ofstream(folder / "file") << "not a folder";
    // A plain file in the folder's place is reported as ENOENT, not ENOTDIR, as if the folder were
    // gone.
    EXPECT_EQ(folder_condition(folder / "file"), ENOENT);
}

TEST(DownloadTexts, EachFailureIsSaidInBothLanguagesWithTheFileName) {
    // This list is kept by hand. A new reason must be added here to be covered, since the loop
    // below cannot notice one that is left out.
    const DownloadFailure all[] = {DownloadFailure::disk_full,     DownloadFailure::too_large,
                                   DownloadFailure::no_permission, DownloadFailure::folder_missing,
                                   DownloadFailure::network,       DownloadFailure::cancelled,
                                   DownloadFailure::blocked,       DownloadFailure::other};
    for (auto language : {Language::japanese, Language::english}) {
        const DownloadTexts texts = download_texts(language);
        // The set drops equal texts, so two reasons worded alike would leave fewer than the 8
        // entries expected. It is made anew for each language, so the languages are not compared
        // with each other.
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
    // Only the path is looked for, so the words around it can change without breaking this check.
    EXPECT_NE(download_texts(Language::english)
                  .kept_at("a.bin", "/d/.tovaru-x.part")
                  .find("/d/.tovaru-x.part"),
              std::string::npos);
}

// The English noun follows the number, so both 1 and 3 are tried.
TEST(DownloadTexts, CountRunningDownloads) {
    EXPECT_EQ(download_texts(Language::english).running(1), "1 download running");
    EXPECT_EQ(download_texts(Language::english).running(3), "3 downloads running");
    EXPECT_EQ(download_texts(Language::japanese).running(3), "ダウンロード中 3 件");
}

}  // namespace
}  // namespace tovaru::shell
