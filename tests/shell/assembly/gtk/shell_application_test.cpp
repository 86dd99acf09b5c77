#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "shell/api/builder.h"
#include "shell/assembly/gtk/shell_app_handle.h"
#include "support/child_processes.h"
#include "support/temp_folder.h"

namespace tovaru::testing {
namespace {

// Each case runs the whole application in a child process: run() ends the
// process, which is the behaviour under test.
class ShellApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The children's application leaves its engine processes to this
        // process, which stops them before it removes the folder they write to.
        adopt_orphaned_descendants();
        m_folder.emplace(TempFolder::SharedWithDeathTests{"TOVARU_TEST_APP_FOLDER"});
        ASSERT_FALSE(m_folder->path().empty());
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            setenv(variable, m_folder->path().c_str(), 1);
        }
        // Parallel test processes leave the display pointing at accessibility
        // buses that are gone, and GTK warns about that on stderr, which
        // these cases read.
        setenv("NO_AT_BRIDGE", "1", 1);
    }
    void TearDown() override {
        end_child_processes();
        m_folder.reset();
    }

    static void run_with_hook(shell::SetupHook hook) {
        auto builder = shell::Builder::create();
        builder->set_setup_hook(std::move(hook));
        shell::ShellConfig config;
        config.product_name = "Tovaru Test";
        config.identifier = "io.quendo.tovaru.apptest";
        auto built = builder->build(config);
        if (!built.app) {
            std::fprintf(stderr, "build failed: %s\n", built.error.c_str());
            std::exit(3);
        }
        built.app->run();
    }

    std::optional<TempFolder> m_folder;
};

TEST_F(ShellApplicationTest, ClosingTheLastWindowEndsTheProcessWithStatusZero) {
    EXPECT_EXIT(run_with_hook([](shell::AppHandlePtr app, shell::WindowFactory& factory) {
                    shell::WindowOptions options;
                    options.label = "main";
                    options.first_page = "index.html";
                    options.title = "closing";
                    std::string error = factory.create_window(options);
                    if (!error.empty()) return error;
                    auto window = std::static_pointer_cast<shell::gtk::WebViewWindow>(app->window("main"));
                    g_idle_add(
                        [](gpointer gtk_window) -> gboolean {
                            gtk_window_close(GTK_WINDOW(gtk_window));
                            return G_SOURCE_REMOVE;
                        },
                        window->gtk_window());
                    return std::string();
                }),
                ::testing::ExitedWithCode(0), "");
}

// Threads nobody joins (a sign-in receiver waits up to fifteen minutes for
// the browser) may outlive the main loop; the statics they read must not be
// destroyed under them, so the process ends without running destructors.
TEST_F(ShellApplicationTest, TheEndRunsNoStaticDestructorUnderALiveThread) {
    EXPECT_EXIT(
        {
            struct Sentinel {
                ~Sentinel() {
                    std::fputs("a static destructor ran\n", stderr);
                    _exit(4);
                }
            };
            static Sentinel sentinel;
            // No window: the loop ends as soon as the setup is done.
            run_with_hook([](shell::AppHandlePtr, shell::WindowFactory&) { return std::string(); });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellApplicationTest, ASetupErrorIsPrintedAndAborts) {
    // The error is the last line; on a machine where the pages cannot be
    // sandboxed, the line that says so comes before it.
    EXPECT_DEATH(run_with_hook([](shell::AppHandlePtr, shell::WindowFactory&) {
                     return std::string("the window could not be made");
                 }),
                 "(^|\n)the window could not be made\n$");
}

TEST_F(ShellApplicationTest, WithoutADisplayTheBuildReportsAnError) {
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            run_with_hook(nullptr);
        },
        ::testing::ExitedWithCode(3), "build failed: GTK could not be initialised");
}

}  // namespace
}  // namespace tovaru::testing
