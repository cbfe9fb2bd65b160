// The render's clock: wall-clock milliseconds, unlike clock(). Tests point
// relojMs at a clock of their own, before the render thread starts.
#pragma once

#include <chrono>
#include <cstdint>

inline int64_t RelojReal() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

inline int64_t (*relojMs)() = RelojReal;
