#pragma once
// A calendar date with a time of day, as the database and the run exchange them.

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>

#include <ibase.h>

namespace zavi::db {

struct DateTime {
    int year = 1899;  // the zero of the Delphi date: 30 Dec 1899, 00:00
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;  // ten-thousandths of a second, as the server keeps them

    auto operator<=>(const DateTime&) const = default;

    static DateTime FromDate(int year, int month, int day) { return {year, month, day, 0, 0, 0, 0}; }
    // Checks that the fields name a real date and time.
    bool IsValid() const noexcept;
    // "YYYY-MM-DD HH:MM:SS"
    std::string ToString() const;
    DateTime DateOnly() const noexcept { return FromDate(year, month, day); }
};

// Server formats. The date counts days from 17 Nov 1858; the time ten-thousandths of a second.
ISC_DATE EncodeDate(const DateTime& value) noexcept;
ISC_TIME EncodeTime(const DateTime& value) noexcept;
ISC_TIMESTAMP EncodeTimestamp(const DateTime& value) noexcept;
DateTime DecodeDate(ISC_DATE date) noexcept;
DateTime DecodeTime(ISC_TIME time) noexcept;
DateTime DecodeTimestamp(const ISC_TIMESTAMP& ts) noexcept;

// The local calendar date of the moment at 00:00:00.
DateTime LocalDateOf(std::time_t moment);
// Today: the local date of the machine's clock now, at 00:00:00; the clock is read each call.
DateTime Today();

}  // namespace zavi::db
