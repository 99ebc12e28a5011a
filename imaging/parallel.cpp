/*
 * Cuts a row count into contiguous slices, runs the first on the calling thread and the others on
 * short-lived threads, and rethrows one slice's exception after joining them.
 */
#include "imaging/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace kovanta::imaging {

void ParallelRows(int count, long long workPerItem, const std::function<void(int, int)>& body) {
    if (count <= 0) return;
    constexpr long long kWorkPerThread = 1 << 20;
    const long long total = static_cast<long long>(count) * std::max(1LL, workPerItem);
    int threads = int(std::min<long long>(total / kWorkPerThread, 8));
    // hardware_concurrency may answer 0 when it cannot tell; the count then falls to the
    // single-call path below.
    threads = std::min({threads, int(std::thread::hardware_concurrency()), count});
    if (threads <= 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> pool;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    // Rounded up, so fewer slices may cover everything: 10 rows on 8 threads give slices of 2, and
    // the loop stops at t = 5.
    const int slice = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int begin = t * slice, end = std::min(count, begin + slice);
        if (begin >= end) break;
        pool.emplace_back([&, t, begin, end] {
            try {
                body(begin, end);
            } catch (...) {
                errors[std::size_t(t)] = std::current_exception();
            }
        });
    }
    try {
        body(0, std::min(count, slice));
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace kovanta::imaging
