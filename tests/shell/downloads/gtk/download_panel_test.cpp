#include "shell/downloads/gtk/download_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/gtk/revealed.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

struct RecordingOpener : Opener {
    using Opener::open_url;
    void open_url(const std::string& url, Done) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

struct RecordingViewer : FileViewer {
    void show_files(const std::vector<std::string>& paths) override {
        shown.insert(shown.end(), paths.begin(), paths.end());
    }
    std::vector<std::string> shown;
};

// Every descendant of a widget, depth first.
void collect(GtkWidget* widget, std::vector<GtkWidget*>& found) {
    found.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                collect(child, *static_cast<std::vector<GtkWidget*>*>(data));
            },
            &found);
}

std::string accessible_name(GtkWidget* widget) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? name : "";
}

class DownloadPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_have_display = gtk_init_check(nullptr, nullptr); }

    void SetUp() override {
        if (!s_have_display) GTEST_SKIP() << "needs a display";
        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        m_web_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        m_owned =
            std::make_unique<DownloadPanel>(m_web_view, download_texts(Language::english), m_opener, m_viewer,
                                            [this](DownloadPanel::Id id) { cancelled.push_back(id); });
        m_widget = m_owned->widget();
        gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(m_web_view), TRUE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(column), m_widget, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(m_window), column);
        gtk_widget_show_all(m_window);
        m_panel = m_owned.get();
    }
    void TearDown() override {
        if (m_window) gtk_widget_destroy(m_window);
        m_owned.reset();
    }
    std::unique_ptr<DownloadPanel> m_owned;
    std::vector<DownloadPanel::Id> cancelled;

    static inline bool s_have_display = false;

    std::vector<GtkWidget*> buttons_named(const std::string& name) {
        std::vector<GtkWidget*> all, found;
        collect(m_widget, all);
        for (GtkWidget* widget : all)
            if (GTK_IS_BUTTON(widget) && accessible_name(widget) == name) found.push_back(widget);
        return found;
    }

    std::vector<GtkWidget*> of_role(AtkRole role) {
        std::vector<GtkWidget*> all, found;
        collect(m_widget, all);
        for (GtkWidget* widget : all)
            if (atk_object_get_role(gtk_widget_get_accessible(widget)) == role) found.push_back(widget);
        return found;
    }

    RecordingOpener m_opener;
    RecordingViewer m_viewer;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_web_view = nullptr;
    GtkWidget* m_widget = nullptr;
    DownloadPanel* m_panel = nullptr;
};

TEST_F(DownloadPanelTest, ARunningDownloadCanBeCancelledAndAFinishedOneOpenedOrShown) {
    ASSERT_TRUE(m_panel);
    EXPECT_FALSE(m_panel->shown());
    int cancelled = 0;
    m_panel->add(1, "report.pdf", [&] { ++cancelled; });
    EXPECT_TRUE(m_panel->shown());
    auto cancel = buttons_named("Cancel");
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_STREQ(atk_object_get_description(gtk_widget_get_accessible(cancel[0])), "report.pdf");
    gtk_button_clicked(GTK_BUTTON(cancel[0]));
    EXPECT_EQ(cancelled, 1);

    m_panel->finished(1, "/home/u/Downloads/report.pdf");
    EXPECT_TRUE(buttons_named("Cancel").empty());
    // F6 comes in at the first button a reader meets.
    EXPECT_EQ(m_panel->focus_target(), buttons_named("Open").at(0));
    gtk_button_clicked(GTK_BUTTON(buttons_named("Open").at(0)));
    gtk_button_clicked(GTK_BUTTON(buttons_named("Show in Folder").at(0)));
    EXPECT_EQ(m_opener.opened, std::vector<std::string>{"file:///home/u/Downloads/report.pdf"});
    EXPECT_EQ(m_viewer.shown, std::vector<std::string>{"/home/u/Downloads/report.pdf"});

    // Dismissed: gone, and the ended row with it.
    gtk_button_clicked(GTK_BUTTON(buttons_named("Close downloads").at(0)));
    EXPECT_FALSE(m_panel->shown());
    EXPECT_TRUE(buttons_named("Open").empty());
}

// A download held for the user's answer has a row from the start: its
// name, that it waits, and a Cancel that the keyboard reaches first. On
// Allow the same row runs on; on Block it says so.
TEST_F(DownloadPanelTest, AWaitingDownloadHasARowThatRunsOnOrEndsAsTheSameRow) {
    auto labels = [&] {
        std::vector<std::string> texts;
        for (GtkWidget* label : of_role(ATK_ROLE_LABEL)) texts.push_back(accessible_name(label));
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    auto panels_named = [&](const std::string& name) {
        std::size_t count = 0;
        for (GtkWidget* panel : of_role(ATK_ROLE_PANEL)) count += accessible_name(panel) == name;
        return count;
    };
    Download held;
    held.id = 4;
    held.window = "main";
    held.name = "page-4";
    held.state = DownloadState::waiting;
    m_panel->show_download(held);
    // The response names it.
    held.name = "report.pdf";
    m_panel->show_download(held);
    EXPECT_TRUE(m_panel->shown());
    EXPECT_TRUE(has(labels(), "report.pdf"));
    EXPECT_FALSE(has(labels(), "page-4"));
    EXPECT_TRUE(has(labels(), "Waiting for your answer"));
    EXPECT_EQ(panels_named("\u201Creport.pdf\u201D is waiting for your answer"), 1u);
    EXPECT_TRUE(of_role(ATK_ROLE_PROGRESS_BAR).empty());
    auto cancel = buttons_named("Cancel");
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(m_panel->focus_target(), cancel[0]);
    gtk_button_clicked(GTK_BUTTON(cancel[0]));
    EXPECT_EQ(cancelled, std::vector<DownloadPanel::Id>{4});

    // Allowed: the same row, now with its progress, under its final name.
    Download running = held;
    running.state = DownloadState::running;
    running.name = "report (2).pdf";
    m_panel->show_download(running);
    EXPECT_FALSE(has(labels(), "Waiting for your answer"));
    EXPECT_EQ(panels_named("\u201Creport.pdf\u201D is waiting for your answer"), 0u);
    ASSERT_EQ(of_role(ATK_ROLE_PROGRESS_BAR).size(), 1u);
    EXPECT_EQ(accessible_name(of_role(ATK_ROLE_PROGRESS_BAR)[0]), "report (2).pdf");
    EXPECT_EQ(buttons_named("Cancel").size(), 1u);

    // Another one blocked while it waited: its row ends saying so, and
    // the panel then hides as with any ended row.
    Download blocked = held;
    blocked.id = 5;
    blocked.name = "b.zip";
    m_panel->show_download(blocked);
    EXPECT_EQ(buttons_named("Cancel").size(), 2u);
    blocked.state = DownloadState::failed;
    blocked.reason = DownloadFailure::blocked;
    blocked.message = download_texts(Language::english).failed("b.zip", DownloadFailure::blocked);
    m_panel->show_download(blocked);
    EXPECT_TRUE(
        has(labels(), "Could not download \u201Cb.zip\u201D. You blocked this page\u2019s downloads."));
    EXPECT_EQ(buttons_named("Cancel").size(), 1u);
    EXPECT_FALSE(has(labels(), "Waiting for your answer"));
}

// The window's own announcement says a failure; the row shows it without
// a second voice: neither an alert nor an info bar, which screen readers
// read out as they appear, but its text there to be read.
TEST_F(DownloadPanelTest, AFailureSaysWhyWithoutSpeakingItself) {
    const std::string why = "Could not download \u201Cbig.iso\u201D. The disk is full.";
    m_panel->add(7, "big.iso", [] {});
    m_panel->failed(7, why);
    EXPECT_TRUE(of_role(ATK_ROLE_ALERT).empty());
    EXPECT_TRUE(of_role(ATK_ROLE_INFO_BAR).empty());
    std::vector<std::string> labels;
    for (GtkWidget* label : of_role(ATK_ROLE_LABEL)) labels.push_back(accessible_name(label));
    EXPECT_NE(std::find(labels.begin(), labels.end(), why), labels.end());
    EXPECT_TRUE(buttons_named("Cancel").empty());
    // Nothing in the row is a control without a name (the info bar's own
    // close button, which it keeps hidden, included).
    EXPECT_TRUE(buttons_named("").empty());
    // A failure before the download was shown gets a row of its own.
    m_panel->failed(8, "Could not download \u201Cother.bin\u201D. The file could not be saved.");
    EXPECT_TRUE(of_role(ATK_ROLE_ALERT).empty());
    EXPECT_TRUE(m_panel->shown());
}

// Screen readers say a named panel as the focus enters it, and a progress
// bar by its name: each bar is named by its file, whatever rows are there.
TEST_F(DownloadPanelTest, ThePanelIsNamedDownloadsAndEachBarByItsFile) {
    // Unnamed panels (GTK's plain containers) are layout that screen
    // readers pass over; one has the name they say.
    std::vector<std::string> named;
    for (GtkWidget* panel : of_role(ATK_ROLE_PANEL))
        if (!accessible_name(panel).empty()) named.push_back(accessible_name(panel));
    EXPECT_EQ(named, std::vector<std::string>{"Downloads"});
    m_panel->add(1, "a.pdf", [] {});
    m_panel->add(2, "b.zip", [] {});
    m_panel->finished(1, "/d/a.pdf");
    m_panel->add(3, "c.iso", [] {});
    std::vector<std::string> bars;
    for (GtkWidget* bar : of_role(ATK_ROLE_PROGRESS_BAR)) bars.push_back(accessible_name(bar));
    std::sort(bars.begin(), bars.end());
    EXPECT_EQ(bars, (std::vector<std::string>{"b.zip", "c.iso"}));
}

// However long a name, the panel asks for no more width than the window's
// least: the name is shortened with its extension kept, and the whole name
// stays in the tooltip and for screen readers.
TEST_F(DownloadPanelTest, ALongNameCannotWidenTheWindow) {
    const std::string name = std::string(240, 'x') + "-end.tar.gz";
    const std::string failure = "Could not download \u201c" + name + "\u201d. The disk is full.";
    m_panel->add(1, name, [] {});
    m_panel->finished(2, "/d/" + name);
    m_panel->failed(3, failure);
    gint least = 0, natural = 0;
    gtk_widget_get_preferred_width(m_widget, &least, &natural);
    EXPECT_LE(least, 420);
    std::vector<GtkWidget*> all;
    collect(m_widget, all);
    bool shown_short = false, named_whole = false;
    for (GtkWidget* widget : all) {
        if (!GTK_IS_LABEL(widget)) continue;
        const std::string text = gtk_label_get_text(GTK_LABEL(widget));
        if (text.ends_with(".tar.gz") && text.size() < name.size()) {
            shown_short = true;
            named_whole = accessible_name(widget) == name;
        }
    }
    EXPECT_TRUE(shown_short);
    EXPECT_TRUE(named_whole);
}

TEST_F(DownloadPanelTest, OnlyTheLatestEndedDownloadsStayInView) {
    for (DownloadPanel::Id id = 1; id <= 8; ++id) {
        m_panel->add(id, "file" + std::to_string(id), [] {});
        m_panel->finished(id, "/d/file" + std::to_string(id));
    }
    m_panel->add(9, "running", [] {});
    EXPECT_EQ(buttons_named("Open").size(), DownloadPanel::kMaxEndedRows - 1);
    EXPECT_EQ(buttons_named("Cancel").size(), 1u);
    // The running one stays through a dismissal and shows again with the next.
    m_panel->dismiss();
    EXPECT_EQ(buttons_named("Cancel").size(), 1u);
    EXPECT_TRUE(buttons_named("Open").empty());
}

// From where F6 comes in, Tab reaches every control of the panel, its own
// close button last, though that stands above the rows.
TEST_F(DownloadPanelTest, TabGoesThroughTheRowsToCloseDownloads) {
    m_panel->add(1, "a.pdf", [] {});
    m_panel->finished(1, "/d/a.pdf");
    m_panel->add(2, "b.zip", [] {});
    // Focus moves within a window the display has made active, once the
    // panel has slid in.
    gtk_window_present(GTK_WINDOW(m_window));
    testing::spin_until([&] { return gtk_window_is_active(GTK_WINDOW(m_window)); }, 5000);
    ASSERT_TRUE(testing::wait_until_revealed(m_widget));
    gtk_widget_grab_focus(m_panel->focus_target());
    std::vector<std::string> order{accessible_name(gtk_window_get_focus(GTK_WINDOW(m_window)))};
    for (int i = 0; i < 3; ++i) {
        gtk_widget_child_focus(m_window, GTK_DIR_TAB_FORWARD);
        GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(m_window));
        order.push_back(focused ? accessible_name(focused) : "(nothing)");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Cancel", "Open", "Show in Folder", "Close downloads"}));
}

TEST_F(DownloadPanelTest, EscapeInsideThePanelDismissesIt) {
    m_panel->add(1, "report.pdf", [] {});
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(m_widget));
    auto press = [&](guint keyval) {
        GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
        key->key.keyval = keyval;
        gboolean handled = FALSE;
        g_signal_emit_by_name(inside, "key-press-event", key, &handled);
        gdk_event_free(key);
        return handled;
    };
    EXPECT_FALSE(press(GDK_KEY_a));
    EXPECT_TRUE(m_panel->shown());
    EXPECT_TRUE(press(GDK_KEY_Escape));
    EXPECT_FALSE(m_panel->shown());
}

}  // namespace
}  // namespace tovaru::shell::gtk
