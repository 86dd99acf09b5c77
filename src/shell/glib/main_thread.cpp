#include "shell/glib/main_thread.h"

#include <glib.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>

namespace tovaru::shell::gtk {

namespace {

std::atomic<std::thread::id> g_main_thread_id{};

void run_guarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tovaru: a main-thread task failed: %s\n", failure.what());
    } catch (...) {
        std::fputs("tovaru: a main-thread task failed\n", stderr);
    }
}

gboolean run_task(gpointer data) {
    run_guarded(*static_cast<std::function<void()>*>(data));
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void mark_main_thread() { g_main_thread_id.store(std::this_thread::get_id()); }

bool on_main_thread() { return g_main_thread_id.load() == std::this_thread::get_id(); }

void post_to_main_thread(std::function<void()> task) {
    // Idle sources of one priority are dispatched in the order they were
    // attached, which keeps posted requests in call order. (Unlike
    // g_main_context_invoke, which runs the task on the calling thread
    // whenever no loop owns the context.)
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

void run_on_main_thread(std::function<void()> task) {
    if (on_main_thread()) {
        run_guarded(task);
    } else {
        post_to_main_thread(std::move(task));
    }
}

}  // namespace tovaru::shell::gtk
