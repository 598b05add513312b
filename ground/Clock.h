#pragma once
// The time of day, for stamping what the terminal records.
#include <cstdint>

namespace varda {

class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t utcSeconds() const = 0;
};

}  // namespace varda
