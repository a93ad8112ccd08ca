// The benchmark executable: Catch2 measures, a listener keeps every
// benchmark's samples, and after the run the figures are printed as a table
// and written as JSON for comparison across runs.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "BenchEnvironment.h"
#include "BenchResults.h"

namespace {

// Catch2 calls this listener as each benchmark ends. It copies the samples into the list kept by
// BenchResults, from which the table and the JSON file are made once the session is over.
class SampleCollector : public Catch::TestEventListenerBase {
public:
    using TestEventListenerBase::TestEventListenerBase;

    void benchmarkEnded(Catch::BenchmarkStats<> const& stats) override {
        MeasuredBenchmark benchmark;
        benchmark.name = stats.info.name;
        benchmark.iterationsPerSample = stats.info.iterations;
        for (const auto& sample : stats.samples) {
            // Converts Catch2's clock duration to nanoseconds as a double, which keeps fractions
            // of a nanosecond for very short calls.
            benchmark.samplesNs.push_back(std::chrono::duration<double, std::nano>(sample).count());
        }
        RecordBenchmark(std::move(benchmark));
    }
};

// The first call, with no output buffer, returns the length needed and the second fills the
// string. The length is passed explicitly, so no terminator is counted. Empty text returns early
// because the API treats a length of 0 as an error.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The reverse of Widen, used for the messages that show the JSON path. Characters the ANSI code
// page lacks are replaced, so the result is for display and not for opening the file.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::wstring DefaultResultsFolder() {
    const std::wstring library = BenchEnvironment::LibraryPath();
    return library.substr(0, library.find_last_of(L"\\/")) + L"\\bench-results";
}

}  // namespace

CATCH_REGISTER_LISTENER(SampleCollector)

int main(int argc, char* argv[]) {
    Catch::Session session;
    std::string resultsOption;
    // Joined to Catch2's own parser, so --results can stand beside the usual Catch2 options.
    session.cli(session.cli() | Catch::clara::Opt(resultsOption, "folder")["--results"](
                                    "where bench-results.json and the scratch folders go "
                                    "(default: bench-results beside the executable)"));
    // The table is the report: Catch2's own lines only with -r console.
    // Catch2's bootstrap analysis is not needed for medians and quartiles.
    session.configData().reporterName = "compact";
    // Both defaults are set before applyCommandLine, so a reporter named with -r replaces the one
    // above.
    session.configData().benchmarkNoAnalysis = true;
    if (const int status = session.applyCommandLine(argc, argv)) return status;

    const std::wstring results = resultsOption.empty() ? DefaultResultsFolder() : Widen(resultsOption);
    std::error_code error;
    std::filesystem::create_directories(results, error);

    int failures = 0;
    try {
        // The environment lives only inside the try block: its destructor unloads the library and
        // removes the scratch folders before any figure is printed. The JSON file goes into the
        // parent folder, so it is not removed with them.
        BenchEnvironment environment(results + L"\\scratch");
        failures = session.run();
    } catch (const std::exception& problem) {
        std::cerr << "benchmark environment: " << problem.what() << "\n";
        // Without an environment there is nothing to report, so neither the table nor the JSON
        // file is made.
        return 2;
    }

    RunDescription run;
    run.subject =
        "VKTUtil.dll loaded with LoadLibraryW and called through its exports, as an installer does; "
        "the SDK stand-in (JSON, one append per event to the session's open file; its journal off) is part "
        "of every figure.";
    run.runtimeChecks = VKT_BENCH_RUNTIME_CHECKS != 0;
    run.build = run.runtimeChecks ? "checked" : "shipping";
    run.buildType = VKT_BENCH_BUILD_TYPE;
    run.abi = VKT_BENCH_ABI;
    // Read from the session's configuration, so a sample count given on the command line shows in
    // the report.
    run.samplesPerBenchmark = session.config().benchmarkSamples();
    PrintTable(std::cout, run);
    const std::wstring json = results + L"\\bench-results.json";
    if (WriteJson(json, run)) {
        std::cout << "\nFigures written to " << Narrow(json) << "\n";
    } else {
        std::cerr << "\ncannot write " << Narrow(json) << "\n";
        // A failed write turns an exit code of 0 into 1 but keeps a test failure count: 3 stays 3.
        failures = failures == 0 ? 1 : failures;
    }
    return failures;
}
