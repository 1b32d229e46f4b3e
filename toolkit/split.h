// How a search is cut into tasks and stopped: the contract between the searches and the task
// runner.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// One ear of a path from a start cycle: s new vertices joined to j and k (j == k: closed).
struct ear_step {
  std::int8_t s, j, k;
  bool operator==(const ear_step&) const = default;
};

// A piece of a search: the subtree below the graph that the start cycle and these ears build.
struct search_task {
  int cycle;
  std::vector<ear_step> ears;
  bool operator==(const search_task&) const = default;
};

// Thrown out of a search whose task is called off.
struct search_stopped {};

// Set by the task runner for the thread's current task; a search polls it at every level.
extern thread_local const std::atomic<bool>* stop_signal;

inline void poll_stop() {
  if (stop_signal && stop_signal->load(std::memory_order_relaxed)) [[unlikely]]
    throw search_stopped{};
}
