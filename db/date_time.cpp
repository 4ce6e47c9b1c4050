/*
 * Converts DateTime values to and from the server's day count and tick count, checks and prints
 * them, and reads the local date from the system clock. A timestamp is only the date and the time
 * encoded separately and paired. Decoding it splits the timestamp back into those two parts and
 * merges their fields.
 */
#include "date_time.h"

#include <chrono>
#include <cstdio>

namespace zavi::db {

namespace {

using namespace std::chrono;

constexpr sys_days kServerEpoch = sys_days{year{1858} / November / 17};
// Ten thousand ticks per second, so the fraction field is the lowest four decimal digits of an
// encoded time.
constexpr ISC_TIME kTicksPerSecond = 10000;

}  // namespace

bool DateTime::IsValid() const noexcept {
    // The year_month_day is built before the range checks. Its ok() is what rejects a day past the
    // month's end, such as the 29th of February in a non-leap year or the 31st of a 30-day month.
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    return month >= 1 && month <= 12 && day >= 1 && ymd.ok() && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60 && fraction >= 0 && fraction < 10000;
}

std::string DateTime::ToString() const {
    char buf[32];
    // The fraction is not printed, so two values that differ only in ten-thousandths give the same
    // text.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

ISC_DATE EncodeDate(const DateTime& v) noexcept {
    const sys_days d{std::chrono::year{v.year} / std::chrono::month{static_cast<unsigned>(v.month)} /
                     std::chrono::day{static_cast<unsigned>(v.day)}};
    // Whole days counted from the epoch; dates before it give negative values.
    return static_cast<ISC_DATE>((d - kServerEpoch).count());
}

ISC_TIME EncodeTime(const DateTime& v) noexcept {
    // Example: 01:02:03 with fraction 5 gives ((1*60+2)*60+3)*10000+5 = 37230005.
    return static_cast<ISC_TIME>(((v.hour * 60 + v.minute) * 60 + v.second) * kTicksPerSecond + v.fraction);
}

ISC_TIMESTAMP EncodeTimestamp(const DateTime& v) noexcept { return {EncodeDate(v), EncodeTime(v)}; }

DateTime DecodeDate(ISC_DATE date) noexcept {
    const year_month_day ymd{kServerEpoch + days{date}};
    return DateTime::FromDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                              static_cast<int>(static_cast<unsigned>(ymd.day())));
}

DateTime DecodeTime(ISC_TIME time) noexcept {
    DateTime v;
    // Reverse of EncodeTime: 37230005 gives 3723 whole seconds, hence 1 h, 2 min and 3 s, with a
    // remainder of 5 as the fraction; the date fields keep their defaults.
    const auto totalSeconds = static_cast<int>(time / kTicksPerSecond);
    v.hour = totalSeconds / 3600;
    v.minute = totalSeconds / 60 % 60;
    v.second = totalSeconds % 60;
    v.fraction = static_cast<int>(time % kTicksPerSecond);
    return v;
}

DateTime DecodeTimestamp(const ISC_TIMESTAMP& ts) noexcept {
    // The date fields come from the date part, and the four time fields are copied over from a
    // separate decode of the time part.
    DateTime v = DecodeDate(ts.timestamp_date);
    const DateTime t = DecodeTime(ts.timestamp_time);
    v.hour = t.hour;
    v.minute = t.minute;
    v.second = t.second;
    v.fraction = t.fraction;
    return v;
}

DateTime LocalDateOf(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    // struct tm counts years from 1900 and months from zero, hence the offsets.
    return DateTime::FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DateTime Today() { return LocalDateOf(std::time(nullptr)); }

}  // namespace zavi::db
