// History file benchmark: a file of N lines loaded as the first call loads it, then the
// time of the first line saved after the load next to that of later saves (median of
// the later ones), as a program that reads lines with a history file pays them. Saves are
// spaced as typed lines are, further apart than the kernel's clock tick, so that each pays
// the file's change of time as a typed line does.
//   history_save_bench [N]   (default 100000; the limit is 1,000,000, so nothing trims)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/histories.h"
#include "editor/history_file_store.h"

namespace {

using Clock = std::chrono::steady_clock;

void pause() {
    usleep(10000);
}

double microsecondsOf(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

constexpr int rounds = 7;
constexpr int laterSaves = 20;
constexpr int32_t limit = 1000000;

struct Figures {
    double load, first, later;
};

Figures oneRound(const std::string& path, const std::string& original) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    Histories history;
    HistoryFileStore store(path, limit);
    const auto loadStart = Clock::now();
    store.loadInto(history);
    const double load = microsecondsOf(loadStart);
    const std::string line = "a line typed after the load";
    pause();
    const auto firstStart = Clock::now();
    store.keep(line.data(), static_cast<int32_t>(line.size()));
    const double first = microsecondsOf(firstStart);
    std::vector<double> later;
    for (int i = 0; i < laterSaves; ++i) {
        pause();
        const auto start = Clock::now();
        store.keep(line.data(), static_cast<int32_t>(line.size()));
        later.push_back(microsecondsOf(start));
    }
    std::sort(later.begin(), later.end());
    return {load, first, later[later.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    char directory[] = "/tmp/quorline-save-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) return 1;
    const std::string path = std::string(directory) + "/history";
    std::string original;
    for (long i = 1; i <= lines; ++i)
        original += "echo history line " + std::to_string(i) + " of the benchmark\n";

    std::vector<Figures> all;
    for (int r = 0; r < rounds; ++r) all.push_back(oneRound(path, original));
    auto median = [&all](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& f : all) values.push_back(f.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double first = median(&Figures::first), later = median(&Figures::later);
    std::printf("%ld lines (%zu bytes), median of %d rounds: load %.0f us, first save %.1f us, "
                "later save %.1f us, ratio %.2f\n",
                lines, original.size(), rounds, median(&Figures::load), first, later,
                first / later);
    unlink(path.c_str());
    rmdir(directory);
    return 0;
}
