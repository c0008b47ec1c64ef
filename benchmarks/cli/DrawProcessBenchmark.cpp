// The whole `karvello draw ... -o FILE.emf` process, started with
// posix_spawn and waited for, on generated Mapmaker pairs: every map of the
// large pair (200,000 markers in 5,000 maps, 250 genotypes a marker), one
// map of 5,000 markers, and the real oat consensus map (a map table of
// 16,668 markers in 21 groups, whose names listed twice are warned of on
// standard error, which goes nowhere here) as before, fitted into 175 x
// 230 mm with no labels and density strips, and that command in the classic
// layout; and R/qtl's hyper map with and without its LOD profile. The
// counter peak_MB is the process's peak resident memory.
// KARVELLO_BENCH_PROGRAM in the environment names another build's program
// to time instead of this build's.
//
// A map of 50 markers shows what a small drawing costs beyond reading its
// files: `karvello maps` of the pair against drawing it into a new file and
// over the file of the run before, medians of 30 runs each. The files are
// in the system's temporary folder, on a disk (not /dev/shm) where it is one.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/pairs/GeneratedPair.h"

extern char** environ;

namespace {

using karvello::bench::GeneratedPair;

std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / "karvello-draw-benchmark";
}

const GeneratedPair& LargePair() {
    static const GeneratedPair pair =
        karvello::bench::WritePair(BenchFolder() / "large", karvello::bench::kLargeShape);
    return pair;
}

const GeneratedPair& LongMapPair() {
    static const GeneratedPair pair =
        karvello::bench::WritePair(BenchFolder() / "longmap", {1, 5000, 0, 46});
    return pair;
}

const GeneratedPair& SmallPair() {
    static const GeneratedPair pair =
        karvello::bench::WritePair(BenchFolder() / "small", {1, 50, 0, 46});
    return pair;
}

// Starts the program with the arguments and waits; gives its peak memory in
// kilobytes.
long RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    const char* other = std::getenv("KARVELLO_BENCH_PROGRAM");
    std::string program = other != nullptr && *other != '\0' ? other : KARVELLO_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("karvello draw failed");
    }
    return usage.ru_maxrss;
}

void DrawProcess(benchmark::State& state, const GeneratedPair& (*pairOf)()) {
    const GeneratedPair& pair = pairOf();
    const std::string emf = (std::filesystem::path(pair.Input).parent_path() / "maps.emf").string();
    long peak = 0;
    for (auto _ : state) {
        peak = RunProgram({"draw", pair.Input, pair.Output, "-o", emf});
    }
    state.counters["files_MB"] = pair.Megabytes();
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["emf_MB"] = static_cast<double>(std::filesystem::file_size(emf)) / 1e6;
}

void SmallMapListed(benchmark::State& state) {
    const GeneratedPair& pair = SmallPair();
    for (auto _ : state) {
        RunProgram({"maps", pair.Input, pair.Output});
    }
}

// Each run draws into a name of its own, or over the same file each time.
void SmallMapDrawn(benchmark::State& state, bool replacing) {
    const GeneratedPair& pair = SmallPair();
    const auto folder = std::filesystem::path(pair.Input).parent_path();
    static int run = 0; // across repetitions
    for (auto _ : state) {
        const auto emf =
            folder / (replacing ? "maps.emf" : "new-" + std::to_string(run++) + ".emf");
        RunProgram({"draw", pair.Input, pair.Output, "-o", emf.string()});
    }
}

// The oat map drawn with the options given: as before (none), fitted into
// a journal page with no labels and density strips, and the same command in
// the classic layout, so that the two compare in one run.
void OatMap(benchmark::State& state, const std::vector<std::string>& options) {
    const std::string emf = (BenchFolder() / "oat.emf").string();
    std::vector<std::string> args = {"draw", KARVELLO_OAT_MAP, "-o", emf};
    args.insert(args.end(), options.begin(), options.end());
    long peak = 0;
    for (auto _ : state) {
        peak = RunProgram(args);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["emf_MB"] = static_cast<double>(std::filesystem::file_size(emf)) / 1e6;
}

const std::vector<std::string> kOatPage = {"--width",  "175mm", "--height", "230mm",
                                           "--labels", "none",  "--density"};

std::vector<std::string> Classic(std::vector<std::string> options) {
    options.insert(options.end(), {"--layout", "classic"});
    return options;
}

// R/qtl's hyper map in a figure 175 mm wide with titles, without and with
// its scanone LOD profile beside the maps (thresholds and QTL from the
// profile): the panels are to cost little beside the drawing itself.
void HyperFigure(benchmark::State& state, bool lod) {
    const std::string dir = KARVELLO_HYPER_DIR;
    const std::string emf = (BenchFolder() / "hyper.emf").string();
    std::vector<std::string> args = {
        "draw", dir + "/hyper_map.csv", "--width", "175mm", "--titles", "-o", emf};
    if (lod) {
        args.insert(args.end(), {"--lod", dir + "/hyper_scanone.csv", "--lod-threshold", "3",
                                 "--qtl-from-lod", "1.5"});
    }
    long peak = 0;
    for (auto _ : state) {
        peak = RunProgram(args);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

} // namespace

BENCHMARK(SmallMapListed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(SmallMapDrawn, IntoANewFile, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(SmallMapDrawn, ReplacingAFile, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(OatMap, AsBefore, std::vector<std::string>())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(OatMap, FittedPage, kOatPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(OatMap, FittedPageClassic, Classic(kOatPage))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(HyperFigure, Maps, false)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(HyperFigure, WithLodProfile, true)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(DrawProcess, AllMaps200k, &LargePair)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(DrawProcess, OneMap5000, &LongMapPair)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The pairs are written, and flushed to disk, before any timing starts.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    LargePair();
    LongMapPair();
    SmallPair();
    sync();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(BenchFolder(), ignored);
    return 0;
}
