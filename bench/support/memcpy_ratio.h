#pragma once
// Times a kernel against a memcpy of a given number of bytes in the same
// run, and reports the ratio as the counter "x_memcpy".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace swirl {

// Nanoseconds per memcpy of `bytes`: the best of several timed batches.
inline double MemcpyNanoseconds(size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  constexpr int kBatch = 20;
  for (int round = 0; round < 15; ++round) {
    const auto start = Clock::now();
    for (int n = 0; n < kBatch; ++n) {
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    best = std::min(best, took.count() / kBatch);
  }
  return best;
}

template <class Body>
void RunAgainstMemcpy(benchmark::State& state, size_t bytes, Body body) {
  const double memcpy_ns = MemcpyNanoseconds(bytes);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> took = Clock::now() - start;
  const double kernel_ns = took.count() / static_cast<double>(state.iterations());
  state.counters["memcpy_us"] = memcpy_ns / 1000;
  state.counters["x_memcpy"] = kernel_ns / memcpy_ns;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace swirl
