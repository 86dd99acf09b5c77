// Round trip of one page-to-native call through the real bridge: the page's
// invoke(), the isolated world's fetch, the command scheme, the access check
// and the handler, and back to the page's promise. Needs a display:
//   xvfb-run -a build/benchmarks/command_bridge_benchmark

#include <benchmark/benchmark.h>

#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

// Runs `calls` invokes of "echo" one after the other inside the page.
void run_calls(WebKitWebView* web_view, int calls, const char* payload) {
    const std::string body = "for (let i = 0; i < " + std::to_string(calls) +
                             "; ++i) await window.__TOVARU_INTERNALS__.invoke('echo', " + payload +
                             "); return true;";
    bool done = false;
    webkit_web_view_call_async_javascript_function(
        web_view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer flag) {
            if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                                        result, nullptr)) {
                g_object_unref(value);
            }
            *static_cast<bool*>(flag) = true;
        },
        &done);
    spin_until([&] { return done; }, 60000);
}

WebKitWebView* ready_view() {
    auto& live = LiveShell::get();
    static bool opened = live.open("bench", "plain.html") == "";
    auto window = live.shell().app()->find_window("bench");
    if (!opened || !window) return nullptr;
    spin_until([&] { return window->current_url() == "tovaru://localhost/plain.html"; });
    return window->web_view();
}

void BM_CommandRoundTrip(benchmark::State& state, const char* payload) {
    WebKitWebView* web_view = ready_view();
    if (!web_view) {
        state.SkipWithError("no window");
        return;
    }
    constexpr int kCallsPerBatch = 50;
    for (auto _ : state) run_calls(web_view, kCallsPerBatch, payload);
    state.SetItemsProcessed(state.iterations() * kCallsPerBatch);
}

BENCHMARK_CAPTURE(BM_CommandRoundTrip, small_args, "{count: 3, fresh: true, ja: true}")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CommandRoundTrip, args_64k, "{text: 'x'.repeat(65536)}")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tovaru::testing

BENCHMARK_MAIN();
