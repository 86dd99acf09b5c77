/*
 * Posts closures and queries from worker threads and spins the main loop in the test's own thread,
 * which each test first marks as the main one, to see where and in what order they run.
 */
#include "shell/glib/main_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "support/gtk/spin_main_loop.h"

namespace tovaru::testing {
namespace {

using shell::gtk::ask_main_thread;
using shell::gtk::run_on_main_thread;

TEST(MainThread, RequestsFromAWorkerRunInCallOrderOnTheMainThread) {
    // The loop these tests spin is GLib's default context; no display needed.
    shell::gtk::mark_main_thread();
    std::vector<int> order;
    std::vector<bool> on_main;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            // `i` is copied since the closure can run after the loop has moved on, even after the
            // worker has ended.
            run_on_main_thread([&, i] {
                order.push_back(i);
                on_main.push_back(shell::gtk::on_main_thread());
            });
        }
    });
    worker.join();
    ASSERT_TRUE(spin_until([&] { return order.size() == 200; }));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(std::count(on_main.begin(), on_main.end(), true), 200);
}

TEST(MainThread, QueriesAreAnsweredInlineOnTheMainThreadAndAwaitedElsewhere) {
    shell::gtk::mark_main_thread();
    // Inline: no loop iteration is needed, so this would hang if it posted.
    EXPECT_EQ(ask_main_thread<int>([] { return std::optional<int>(7); }), 7);

    auto answer = std::async(std::launch::async, [] {
        return ask_main_thread<bool>([] { return std::optional<bool>(shell::gtk::on_main_thread()); });
    });
    // Waiting in `get()` straight away would hang: the worker waits for an answer that only this
    // thread's loop can give.
    ASSERT_TRUE(spin_until(
        [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), true);
}

}  // namespace
}  // namespace tovaru::testing
