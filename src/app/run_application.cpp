#include "app/run_application.h"

#include <pthread.h>

#include <cstdlib>
#include <memory>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/page_commands.h"
#include "app/renderer_choice.h"
#include "base/startup_failure.h"
#include "service/focus_main_window.h"
#include "shell/api/builder.h"
#include "shell/web/library_cache.h"

namespace tovaru {
namespace {

// A later launch of the app lands here, in the running instance; its
// arguments and working directory are deliberately ignored. Its launcher's
// token is what lets the window come forward on Wayland.
void on_second_instance(shell::AppHandlePtr app, std::vector<std::string> /*args*/, std::string /*cwd*/,
                        shell::ActivationToken activation_token) {
    focus_main_window(app, activation_token);
}

// A click on one of our notifications brings the window back, with the
// token the notification server sent for that click.
void on_notification_click(shell::AppHandlePtr app, shell::ActivationToken activation_token) {
    focus_main_window(app, activation_token);
}

void* create_context_thread(void* result) {
    auto context = create_context();
    if (!context) exit_startup_failed("invalid version in the application configuration");
    *static_cast<std::unique_ptr<AppContext>*>(result) = std::make_unique<AppContext>(std::move(*context));
    return nullptr;
}

// Why a thread of its own with a stack of a fixed size: the context's
// construction (the configuration's version parsed, the access grants and
// the asset table set up, the window icon copied) then has the same 8 MiB
// below it on every machine. The main thread's stack is whatever the user's
// stack limit (`ulimit -s`) left it, and a new thread's default size is the
// C library's choice (glibc derives it from that same limit, musl gives
// 128 KiB), so neither is a size this code can count on. Nothing else runs
// meanwhile, so the main thread simply waits; a process that cannot start
// the thread cannot start at all, hence the fatal failure.
std::unique_ptr<AppContext> create_context_on_large_stack() {
    constexpr size_t kStackSize = 8 * 1024 * 1024;
    std::unique_ptr<AppContext> context;
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kStackSize) != 0 ||
        pthread_create(&thread, &attributes, create_context_thread, &context) != 0)
        exit_startup_failed("unable to create thread with 8MiB stack");
    pthread_attr_destroy(&attributes);
    pthread_setname_np(thread, "tovaru-context");
    pthread_join(thread, nullptr);
    return context;
}

}  // namespace

void run_application() {
    // Before anything starts GTK or the web engine, which read it once.
    apply_renderer_choice();
    shell::give_libraries_a_cache_of_their_own(kIdentifier);
    auto builder = shell::Builder::create();
    builder->register_single_instance(on_second_instance);
    builder->register_window_state();
    builder->register_notifications(on_notification_click);
    builder->register_opener();
    builder->set_command_handler(dispatch_page_command);
    builder->set_setup_hook(create_main_window);

    // The shell keeps pointers into the context for the whole run.
    static std::unique_ptr<AppContext> context = create_context_on_large_stack();

    auto built = builder->build(context->shell_config());
    if (!built.app) exit_startup_failed("Tovaru を起動できませんでした: " + built.error);
    built.app->run();
    // run() ends the process itself; nothing comes back here.
    std::abort();
}

}  // namespace tovaru
