// SPDX-License-Identifier: GPL-3.0-or-later
// Work split into bands of consecutive items made side by side: for pure per-item work
// (painting rows of a texture, sampling rows of a terrain) whose result must be the same as made
// one by one.
#pragma once

#include <functional>

namespace hh {

// Calls work(first, last) for bands covering [0, count) in order-free parallel: at most
// `maxBands` bands (and no more than the machine's threads), the first on the calling thread.
// Returns when every band is done.
void InBands(int count, int maxBands, const std::function<void(int first, int last)>& work);

} // namespace hh
