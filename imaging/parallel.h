// Splitting the rows of a large image across threads. Small images run on the calling thread:
// starting threads costs more than it saves below about a million pixels of work.
#pragma once

#include <functional>

namespace kovanta::imaging {

// Calls body(begin, end) over [0, count) in contiguous slices, possibly on several threads, and
// returns when all have finished. `workPerItem` is the pixels one item touches. An exception
// from a slice is rethrown here after every slice has ended.
void ParallelRows(int count, long long workPerItem, const std::function<void(int, int)>& body);

}  // namespace kovanta::imaging
