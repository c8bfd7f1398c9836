/*
 * Fills a zeroed tm with the platform's reentrant local-time conversion.
 */
#include "foundation/localtime.h"

std::tm LocalTime(std::time_t when)
{
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}
