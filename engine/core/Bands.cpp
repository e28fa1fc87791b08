// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Bands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace hh {

// Splits [0, count) by integer division so that neighbouring bands meet without gap or overlap: 10
// items in 3 bands give 0-3, 3-6 and 6-10. An unknown thread count of 0 becomes one band.
void InBands(int count, int maxBands, const std::function<void(int first, int last)>& work) {
    if (count <= 0)
        return;
    const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                 std::clamp(maxBands, 1, count));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands) - 1);
    for (int b = 1; b < bands; ++b)
        workers.emplace_back(work, count * b / bands, count * (b + 1) / bands);
    work(0, count / bands);
    for (std::thread& t : workers)
        t.join();
}

} // namespace hh
