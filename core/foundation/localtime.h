#pragma once
// The local calendar time of a moment, as the platform's thread-safe call gives it.
#include <ctime>

[[nodiscard]] std::tm LocalTime(std::time_t when);
