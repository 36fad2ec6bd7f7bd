#pragma once
// A broken-down local date and time.

#include <cstdint>

/// Calendar fields of one moment in the device's local time zone.
struct MyDate {
    int32_t year = 0;     ///< e.g. 2024
    int32_t month = 0;    ///< 1 … 12
    int32_t day = 0;      ///< 1 … 31
    int32_t hour = 0;     ///< 0 … 23
    int32_t minute = 0;   ///< 0 … 59
    int32_t second = 0;   ///< 0 … 60
    int32_t yearDay = 0;  ///< 0 … 365, 0 = 1 January
    bool operator==(const MyDate&) const = default;
};
