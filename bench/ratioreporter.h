// The benchmarks' console table, keeping each benchmark's real and processor time per iteration
// so that a benchmark's main can print ratios between them at the end (on a busy machine the
// processor times compare better).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                perIteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
                cpuPerIteration[run.benchmark_name()] = run.cpu_accumulated_time / double(run.iterations);
            }
        }
    }
    std::map<std::string, double> perIteration;
    std::map<std::string, double> cpuPerIteration;
};
