#include "shell/downloads/download_display_name.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace tovaru::shell {
namespace {

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// か followed by the combining voiced sound mark: が as a decomposed name
// (as some file systems and archives write it) holds it.
const std::string kDecomposedGa = "\xe3\x81\x8b\xe3\x82\x99";

// A name of 247 bytes: 80 kanji and "_v2.pdf".
const std::string kLongJapaneseName = repeated("会議資料", 20) + "_v2.pdf";

struct NameCase {
    const char* name;
    std::string file_name;
    std::size_t budget;
    std::string shown;
};

const NameCase kNameCases[] = {
    {"short_name_untouched", "report.pdf", kDownloadNameDisplayBudget, "report.pdf"},
    {"exactly_at_the_budget", repeated("a", 36) + ".pdf", 40, repeated("a", 36) + ".pdf"},
    {"one_over_the_budget", repeated("a", 37) + ".pdf", 40,
     repeated("a", 18) + "…" + repeated("a", 17) + ".pdf"},
    {"extension_kept", "a-very-long-quarterly-report-for-the-sales-department.pdf", 20,
     "a-very-l…artment.pdf"},
    {"numbering_kept_at_the_end", "a-very-long-quarterly-report-for-the-sales-department (2).pdf", 20,
     "a-very-l…ent (2).pdf"},
    {"compressed_archive_keeps_both_parts", "backup-of-the-whole-home-folder-2024-06-30.tar.gz", 24,
     "backup-o…24-06-30.tar.gz"},
    {"uppercase_compression", "database-dump-of-the-night.SQL.XZ", 20, "databa…-night.SQL.XZ"},
    // A last part that is not a short run of letters and digits is no
    // extension: the name is shortened as a whole.
    {"sentence_with_a_dot", "Meeting notes. Final version without the appendix", 20, "Meeting no… appendix"},
    {"hidden_file_has_no_extension", ".bashrc-from-the-old-laptop-backup", 20, ".bashrc-fr…op-backup"},
    {"budget_too_small_for_the_extension", "abcdefghij.tar.gz", 8, "abcd….gz"},
    // Wide characters take two columns, and no byte of one is cut.
    {"wide_characters", "議事録_2024年度第3四半期_営業部_最終版_修正済み.pdf", 20, "議事録_2…正済み.pdf"},
    {"combining_mark_stays_with_its_character", "x" + repeated(kDecomposedGa, 10) + ".txt", 10,
     "x" + kDecomposedGa + "…" + kDecomposedGa + ".txt"},
    {"name_of_247_bytes", kLongJapaneseName, kDownloadNameDisplayBudget,
     "会議資料会議資料会…議資料会議資料_v2.pdf"},
    {"bytes_that_are_not_utf8", "bad\xff name.txt", kDownloadNameDisplayBudget, "bad\xef\xbf\xbd name.txt"},
};

TEST(DownloadDisplayName, ShortensInTheMiddleKeepingTheExtension) {
    ASSERT_EQ(kLongJapaneseName.size(), 247u);
    for (const auto& c : kNameCases) {
        SCOPED_TRACE(c.name);
        const std::string shown = download_display_name(c.file_name, c.budget);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr));
    }
}

}  // namespace
}  // namespace tovaru::shell
