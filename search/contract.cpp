#include "contract.h"

thread_local const std::atomic<bool>* stop_signal = nullptr;

u128 search_whole(const search_engine& engine, const search_settings& settings) {
  if (engine.prepare) engine.prepare(settings);
  u128 count = 0;
  for (int c = 3; c < settings.n; c++) count += engine.run(settings, search_task{c, {}}, 0);
  return count;
}
