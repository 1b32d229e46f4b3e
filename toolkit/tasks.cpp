#include "split.h"

thread_local const std::atomic<bool>* stop_signal = nullptr;
