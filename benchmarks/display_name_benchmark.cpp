// What naming a destination or a download for display costs on the UI
// thread: a host as the message bar shows it (the first one also loads the
// Public Suffix List, measured on its own), and a download's name as the
// panel shows it.

#include <benchmark/benchmark.h>
#include <libpsl.h>

#include <string>

#include "navigation/messages/host_display_name.h"
#include "shell/downloads/download_display_name.h"

namespace {

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The first held-back offer pays this once: the list Debian keeps current
// (or the one built into libpsl, whichever is newer), loaded.
void load_suffix_list(benchmark::State& state) {
    for (auto _ : state) {
        psl_ctx_t* list = psl_latest(nullptr);
        benchmark::DoNotOptimize(list);
        psl_free(list);
    }
}
BENCHMARK(load_suffix_list)->Unit(benchmark::kMicrosecond);

void show_host(benchmark::State& state, const std::string& url_text) {
    const auto url = *tovaru::Url::parse(url_text);
    benchmark::DoNotOptimize(tovaru::host_display_name(url));  // the list, loaded before timing
    for (auto _ : state) benchmark::DoNotOptimize(tovaru::host_display_name(url));
}
BENCHMARK_CAPTURE(show_host, short_host, std::string("https://billing.example.co.uk/pay"));
// 1,392 characters built to look like the service's host.
BENCHMARK_CAPTURE(show_host, look_alike_host,
                  "https://" + repeated("tovaru.quendo.io.login.", 60) + "evil.example/");

void show_download_name(benchmark::State& state, const std::string& name) {
    for (auto _ : state) benchmark::DoNotOptimize(tovaru::shell::download_display_name(name));
}
BENCHMARK_CAPTURE(show_download_name, short_name, std::string("report.pdf"));
// 247 bytes: 80 kanji and "_v2.pdf".
BENCHMARK_CAPTURE(show_download_name, name_of_247_bytes, repeated("会議資料", 20) + "_v2.pdf");

}  // namespace

BENCHMARK_MAIN();
