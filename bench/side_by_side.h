#pragma once
// How the benchmarks time a system against its floor: wall times of a piece of work, their
// median, and system and floor run in turn so that a change of the machine's load touches both.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Milliseconds of wall time that `work` takes.
inline double WallMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Medians of the system's and the floor's times, and of the ratios of each pair.
struct Figures {
    double system = 0, floor = 0, ratio = 0;
};

// Runs system and floor in turn `pairs` times after one untimed round of each; each returns the
// milliseconds it measured.
inline Figures SideBySide(int pairs, const std::function<double()>& system,
                          const std::function<double()>& floor) {
    system();
    floor();
    std::vector<double> a, b, r;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(system());
        b.push_back(floor());
        r.push_back(a.back() / std::max(b.back(), 1e-6));
    }
    return {Median(a), Median(b), Median(r)};
}

}  // namespace bench
