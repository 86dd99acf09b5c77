#include "shell/glib/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovaru::testing {
namespace {

using namespace std::chrono_literals;
using shell::gtk::Timer;

// Runs the main loop until `quit` is called, or, should that never come, a
// guard long past anything the test waits for (so a broken timer fails the
// test instead of hanging it).
void run_until_quit(const std::function<void(std::function<void()> quit)>& start) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    start([loop] { g_main_loop_quit(loop); });
    const guint guard = g_timeout_add_seconds(
        10,
        +[](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    g_source_remove(guard);
    g_main_loop_unref(loop);
}

// Runs the main loop until a timeout of its own, started now and later than
// any timer under test is due, has fired. The main loop runs due sources of
// one priority in the order they were added, so a timer under test that was
// going to fire has fired by then: whether it did says everything, and no
// time is measured.
void run_past_due() {
    run_until_quit([](std::function<void()> quit) {
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, 30,
            +[](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(quit)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    });
}

TEST(Timer, AOneShotFiresOnceAndThenIsNoLongerRunning) {
    Timer timer;
    int fired = 0;
    EXPECT_FALSE(timer.is_running());
    timer.start_once(1ms, [&] { ++fired; });
    EXPECT_TRUE(timer.is_running());
    run_past_due();
    run_past_due();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.is_running());
}

TEST(Timer, WholeSecondsAndIdleOneShotsFireToo) {
    Timer seconds;
    Timer idle;
    std::vector<std::string> fired;
    run_until_quit([&](std::function<void()> quit) {
        idle.start_when_idle([&] { fired.push_back("idle"); });
        seconds.start_once(1s, [&, quit] {
            fired.push_back("seconds");
            quit();
        });
    });
    run_past_due();
    EXPECT_EQ(fired, (std::vector<std::string>{"idle", "seconds"}));
    EXPECT_FALSE(seconds.is_running());
    EXPECT_FALSE(idle.is_running());
}

TEST(Timer, ARepeatingTimerFiresUntilCancelled) {
    Timer timer;
    int fired = 0;
    run_until_quit([&](std::function<void()> quit) {
        timer.start_repeating(1ms, [&, quit] {
            if (++fired < 3) return;
            timer.cancel();
            quit();
        });
    });
    EXPECT_FALSE(timer.is_running());
    run_past_due();
    EXPECT_EQ(fired, 3);
}

// Every way a timer can stop before it is due: none of them fires.
TEST(Timer, NeverFiresOnceCancelledRestartedOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Timer>&, std::function<void()>)> stop;
    };
    const std::vector<Case> cases = {
        {"one-shot cancelled",
         [](auto& timer, auto callback) {
             timer->start_once(1ms, callback);
             timer->cancel();
         }},
        {"repeating cancelled",
         [](auto& timer, auto callback) {
             timer->start_repeating(1ms, callback);
             timer->cancel();
         }},
        {"idle cancelled",
         [](auto& timer, auto callback) {
             timer->start_when_idle(callback);
             timer->cancel();
         }},
        {"one-shot restarted with another callback",
         [](auto& timer, auto callback) {
             timer->start_once(1ms, callback);
             timer->start_once(3600s, [] {});
         }},
        {"one-shot destroyed with its owner",
         [](auto& timer, auto callback) {
             timer->start_once(1ms, callback);
             timer.reset();
         }},
        {"repeating destroyed with its owner",
         [](auto& timer, auto callback) {
             timer->start_repeating(1ms, callback);
             timer.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto timer = std::make_unique<Timer>();
        int fired = 0;
        c.stop(timer, [&] { ++fired; });
        run_past_due();
        EXPECT_EQ(fired, 0);
        if (timer) {
            EXPECT_EQ(timer->is_running(), std::string(c.name).find("restarted") != std::string::npos);
        }
    }
}

// An owner whose timer's callback ends it: the timer goes from inside its
// own callback.
struct Owner {
    Timer timer;
};

TEST(Timer, ItsCallbackMayRestartItOrDestroyItsOwner) {
    int fired = 0;
    Timer again;
    again.start_once(1ms, [&] {
        if (++fired == 1) again.start_once(1ms, [&] { ++fired; });
    });
    auto once = std::make_unique<Owner>();
    int once_fired = 0;
    once->timer.start_once(1ms, [&] {
        ++once_fired;
        once.reset();
    });
    auto repeating = std::make_unique<Owner>();
    int repeating_fired = 0;
    repeating->timer.start_repeating(1ms, [&] {
        ++repeating_fired;
        repeating.reset();
    });
    run_past_due();
    run_past_due();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(once_fired, 1);
    EXPECT_EQ(repeating_fired, 1);
    EXPECT_FALSE(once);
    EXPECT_FALSE(repeating);
}

}  // namespace
}  // namespace tovaru::testing
