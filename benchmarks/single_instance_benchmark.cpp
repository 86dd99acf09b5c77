// How long a later launch spends handing itself over to the running
// instance: connect, peer check, send, wait for the acknowledgement.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <atomic>

#include "shell/instance/single_instance.h"
#include "support/temp_folder.h"

namespace {

using tovaru::shell::InstanceRole;
using tovaru::shell::SingleInstance;

void hand_over(benchmark::State& state) {
    tovaru::testing::TempFolder folder;
    // Set before start_at so that the folder has owner-only access by the time the socket is
    // created in it.
    chmod(folder.path().c_str(), 0700);
    const std::string path = folder / "bench.sock";
    std::atomic<long> received{0};
    // Held until the function ends, so that each timed launch finds this instance listening; its
    // callback counts what arrives.
    auto running = SingleInstance::start_at(path, {}, "/", [&](auto) { ++received; }).second;
    if (!running) {
        state.SkipWithError("could not listen");
        return;
    }
    const std::vector<std::string> args{"/usr/bin/tovaru-desktop", "--some-flag", std::string(200, 'a')};
    for (auto _ : state) {
        // The same path makes this call the later launch. It passes no callback, as handed_over is
        // the only role accepted here.
        auto role = SingleInstance::start_at(path, args, "/home/user/Documents", nullptr).first;
        if (role != InstanceRole::handed_over) state.SkipWithError("not handed over");
    }
    // Shown beside the timings, to be compared with the number of iterations.
    state.counters["received"] = static_cast<double>(received.load());
}
BENCHMARK(hand_over)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
