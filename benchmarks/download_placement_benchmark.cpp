// How long choosing a download's destination blocks the UI thread: a free
// name (one status query), a taken one, and the worst case where the name and
// all 998 numbered alternatives are taken (one status query and one listing
// of the folder). The folder's names are looked up afresh for each download,
// as the shell does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "desktop/download_naming/download_placement.h"
#include "shell/downloads/download_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path folder_with_taken_names(int taken) {
    fs::path folder = fs::temp_directory_path() / ("tovaru-placement-bench-" + std::to_string(taken));
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (taken > 0) std::ofstream(folder / "report.pdf").put('x');
    for (int n = 2; n <= taken; ++n)
        std::ofstream(folder / ("report (" + std::to_string(n) + ").pdf")).put('x');
    return folder;
}

void choose_destination(benchmark::State& state) {
    fs::path folder = folder_with_taken_names(static_cast<int>(state.range(0)));
    auto url = *tovaru::Url::parse("https://tovaru.test/files/report.pdf");
    for (auto _ : state) {
        tovaru::shell::FolderNames names(folder.string());
        benchmark::DoNotOptimize(
            tovaru::choose_download_destination("/engine/folder/report.pdf", url, folder.string(), names));
    }
    fs::remove_all(folder);
}
BENCHMARK(choose_destination)->Arg(0)->Arg(1)->Arg(999)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
