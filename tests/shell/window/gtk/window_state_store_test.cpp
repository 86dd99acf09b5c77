// The window-state store on real windows (run under Xvfb, where no window
// manager moves or decorates anything, so geometry is exact).

#include "shell/window/gtk/window_state_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shell/window/window_state_file.h"
#include "support/gtk/spin_main_loop.h"
#include "support/temp_folder.h"

namespace tovaru::shell::gtk {
namespace {

using testing::spin_until;
using testing::TempFolder;

// GTK updates the size and position it reports as the display's events are handled, so after a
// resize or move the tests spin the main loop until the new values appear.
WindowSize size_of(GtkWindow* window) {
    WindowSize size;
    gtk_window_get_size(window, &size.width, &size.height);
    return size;
}

WindowPosition position_of(GtkWindow* window) {
    WindowPosition position;
    gtk_window_get_position(window, &position.x, &position.y);
    return position;
}

// Every test gets a folder of its own for the state file, and runs reach each other only through
// that file: a second store on the same path plays the next start of the application.
class WindowStateStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_have_display = gtk_init_check(nullptr, nullptr); }

    void SetUp() override {
        if (!s_have_display) GTEST_SKIP() << "needs a display";
    }

    // A new window of the size the application asks for, tracked by a store
    // that reads the file now, then shown and mapped.
    GtkWindow* open_window(WindowStateStore& store) {
        GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(window, 400, 300);
        // Tracked after the default size is set and before the window is shown, so that saved
        // geometry can replace 400 by 300 before anything appears. With nothing saved, the default
        // stands.
        store.track(window, nullptr, "main");
        gtk_widget_show(GTK_WIDGET(window));
        EXPECT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
        return window;
    }

    // Closes the window the way the user does, and waits until it is gone.
    void close_window(GtkWindow* window) {
        GtkWidget* watched = GTK_WIDGET(window);
        // GObject sets the pointer to null when the window goes away, which gives the wait below
        // something to watch without touching a destroyed widget.
        g_object_add_weak_pointer(G_OBJECT(watched), reinterpret_cast<gpointer*>(&watched));
        // Only asks for the close: GTK sends the delete event from a later turn of the main loop.
        gtk_window_close(window);
        EXPECT_TRUE(spin_until([&] { return watched == nullptr; }));
    }

    std::string path() const { return m_config / "io.quendo.tovaru/window-state.json"; }

    static inline bool s_have_display = false;
    TempFolder m_config;
};

TEST_F(WindowStateStoreTest, GeometryOfTheLastRunComesBack) {
    {
        WindowStateStore store(WindowStateStore::FilePath{path()});
        GtkWindow* window = open_window(store);
        EXPECT_EQ(size_of(window), (WindowSize{400, 300})) << "no saved state: the application's size";
        gtk_window_resize(window, 640, 480);
        gtk_window_move(window, 120, 90);
        // Size and position may arrive in separate events, so both have to match before the close.
        // Closing sooner could record 400 by 300 or the old place.
        ASSERT_TRUE(spin_until([&] {
            return size_of(window) == WindowSize{640, 480} && position_of(window) == WindowPosition{120, 90};
        }));
        close_window(window);
        // The window no longer exists here, so what is written must be what the store noted while
        // it was open.
        store.save();
    }
    auto saved = read_window_state_file(path());
    ASSERT_EQ(saved.count("main"), 1u);
    EXPECT_EQ(saved["main"].size, (WindowSize{640, 480}));
    EXPECT_EQ(saved["main"].position, (WindowPosition{120, 90}));
    EXPECT_TRUE(saved["main"].visible);
    EXPECT_TRUE(saved["main"].decorated);
    EXPECT_FALSE(saved["main"].maximized);
    EXPECT_FALSE(saved["main"].fullscreen);

    WindowStateStore next_run(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(next_run);
    EXPECT_TRUE(spin_until([&] {
        return size_of(window) == WindowSize{640, 480} && position_of(window) == WindowPosition{120, 90};
    }));
    gtk_widget_destroy(GTK_WIDGET(window));
}

TEST_F(WindowStateStoreTest, SaveReadsWindowsThatAreStillOpen) {
    WindowStateStore store(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(store);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_resize(window, 500, 350);
    ASSERT_TRUE(spin_until([&] { return size_of(window) == WindowSize{500, 350}; }));
    // No close came before this save, so the store has to ask the window itself for its size and
    // decoration.
    store.save();
    auto saved = read_window_state_file(path());
    EXPECT_EQ(saved["main"].size, (WindowSize{500, 350}));
    EXPECT_FALSE(saved["main"].decorated);
    gtk_widget_destroy(GTK_WIDGET(window));

    WindowStateStore next_run(WindowStateStore::FilePath{path()});
    window = open_window(next_run);
    EXPECT_FALSE(gtk_window_get_decorated(window));
    gtk_widget_destroy(GTK_WIDGET(window));
}

TEST_F(WindowStateStoreTest, APositionOnNoMonitorIsNotRestoredButTheSizeIs) {
    WindowState state;
    state.size = WindowSize{520, 410};
    // Far outside any usual monitor layout. The size in the same entry is still good, and the test
    // shows that the two are judged apart.
    state.position = WindowPosition{20000, 20000};
    state.visible = false;  // never restored: the only window would be unreachable
    // The key has to be the name open_window() tracks under, or the saved size would not be found
    // and the window would stay at 400 by 300.
    ASSERT_TRUE(write_window_state_file(path(), {{"main", state}}));

    WindowStateStore store(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(store);
    EXPECT_TRUE(spin_until([&] { return size_of(window) == WindowSize{520, 410}; }));
    EXPECT_NE(position_of(window), (WindowPosition{20000, 20000}));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window)));
    gtk_widget_destroy(GTK_WIDGET(window));
}

TEST_F(WindowStateStoreTest, ACorruptFileMeansTheApplicationsOwnSize) {
    // Writes an empty state first so that the folder exists and the plain fopen below can replace
    // the file in it.
    ASSERT_TRUE(write_window_state_file(path(), {}));
    FILE* file = std::fopen(path().c_str(), "w");
    // Cut off in the middle of a number, so the whole text fails to parse; the 9 read so far must
    // not be taken as a width.
    std::fputs("{\"windows\": {\"main\": {\"width\": 9", file);
    std::fclose(file);

    WindowStateStore store(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(store);
    EXPECT_EQ(size_of(window), (WindowSize{400, 300}));
    close_window(window);
    store.save();
    EXPECT_EQ(read_window_state_file(path())["main"].size, (WindowSize{400, 300}))
        << "and the file is whole again";
}

TEST_F(WindowStateStoreTest, ASizeTheContentForcedIsNotSaved) {
    WindowStateStore store(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(store);
    // Content that needs more room than the user gave the window (a message
    // that will not wrap): GTK widens the window on its own.
    GtkWidget* wide = gtk_label_new("");
    // The request raises the least width the window can have from its content to 900, so it grows
    // from 400 with no call to resize it.
    gtk_widget_set_size_request(wide, 900, 20);
    gtk_container_add(GTK_CONTAINER(window), wide);
    gtk_widget_show(wide);
    // Without this wait the test would pass even if the window had not grown yet, since 400 would
    // still be its real width.
    ASSERT_TRUE(spin_until([&] { return size_of(window).width == 900; }));
    close_window(window);
    store.save();
    // Compare the first test, where a size set through gtk_window_resize is saved: there 640 by
    // 480 is kept, here the 900 is left out and the width from before it remains.
    EXPECT_EQ(read_window_state_file(path())["main"].size, (WindowSize{400, 300}));
}

TEST_F(WindowStateStoreTest, ASizeTheContentForcedIsNotSavedAfterTheContentWent) {
    WindowStateStore store(WindowStateStore::FilePath{path()});
    GtkWindow* window = open_window(store);
    GtkWidget* wide = gtk_label_new("");
    gtk_widget_set_size_request(wide, 900, 20);
    gtk_container_add(GTK_CONTAINER(window), wide);
    gtk_widget_show(wide);
    ASSERT_TRUE(spin_until([&] { return size_of(window).width == 900; }));
    // The message goes; GTK leaves the window as wide as it made it, now
    // with a small minimum, which on its own looks like the user's width.
    gtk_widget_destroy(wide);
    spin_until([] { return false; }, 300);
    ASSERT_EQ(size_of(window).width, 900);
    store.save();
    EXPECT_EQ(read_window_state_file(path())["main"].size, (WindowSize{400, 300}));
    // Once the user resizes it, that is the size.
    gtk_window_resize(window, 700, 500);
    ASSERT_TRUE(spin_until([&] { return size_of(window).width == 700; }));
    close_window(window);
    store.save();
    EXPECT_EQ(read_window_state_file(path())["main"].size, (WindowSize{700, 500}));
}

}  // namespace
}  // namespace tovaru::shell::gtk
