// The settings reader and writer on a scope file of 100,000 values, against a plain read of the
// same bytes. Run: build/<dir>/bench/settings_bench; it ends with the ratios to the plain read.
#include "platform/core/files.h"
#include "platform/core/settingsstore.h"
#include "platform/core/settingstree.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kovanta;

constexpr int kValues = 100000;

// A user scope of kValues values of every kind, in keys of 1,000 values each, as the programs
// write it; XDG_CONFIG_HOME points at its folder.
const std::string& ScopeFile() {
    static const std::string path = [] {
        char folder[] = "/tmp/settings-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        ::setenv("XDG_CONFIG_HOME", folder, 1);
        SettingsKey root;
        for (int i = 0; i < kValues; ++i) {
            SettingsKey* key = root.Create("Software\\Kovanta\\Key" + std::to_string(i / 1000));
            const std::string name = "Value" + std::to_string(i);
            switch (i % 3) {
                case 0:
                    key->SetValue(name, SettingsValue::Dword(DWORD(i)));
                    break;
                case 1:
                    key->SetValue(name, SettingsValue::String("/home/ann/Pictures/" + name));
                    break;
                default:
                    key->SetValue(name, {SettingsType::Binary, std::string(16, char(i)), 0});
                    break;
            }
        }
        const std::string file = SettingsStore::PathOf(SettingsScope::User);
        if (!SettingsStore::PrepareFolder(SettingsScope::User) ||
            !WriteWholeFile(file, FormatSettingsText(root, "; bench")))
            std::abort();
        return file;
    }();
    return path;
}

void BM_PlainRead(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!ReadWholeFile(ScopeFile(), bytes)) std::abort();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ReadSettings(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!ReadWholeFile(ScopeFile(), bytes)) std::abort();
        SettingsKey root;
        ParseSettingsText(bytes, root);
        benchmark::DoNotOptimize(root.Subkeys().size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMillisecond);

// One value changed in the big scope: the lock, the read under it, the save and the rename.
void BM_WriteOneValue(benchmark::State& state) {
    ScopeFile();
    DWORD n = 0;
    for (auto _ : state) {
        if (SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta\\Key7", "Value7000",
                                      SettingsValue::Dword(++n)) != ERROR_SUCCESS)
            std::abort();
    }
}
BENCHMARK(BM_WriteOneValue)->Unit(benchmark::kMillisecond);

// Prints the usual table, and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                perIteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto plain = reporter.perIteration.find("BM_PlainRead");
    if (plain != reporter.perIteration.end() && plain->second > 0) {
        std::printf("\nTimes of a plain read of the same %d-value file:\n", kValues);
        for (const auto& [name, seconds] : reporter.perIteration) {
            if (name != plain->first) std::printf("  %-20s %8.1f\n", name.c_str(), seconds / plain->second);
        }
    }
    std::filesystem::remove_all(std::filesystem::path(ScopeFile()).parent_path().parent_path());
    benchmark::Shutdown();
    return 0;
}
