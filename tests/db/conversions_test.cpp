/*
 * Tests the text-to-integer rules of StrToInt, the local-date helpers LocalDateOf and Today, and
 * the round trip of DateTime through the server's date and timestamp encodings. TimeZone swaps the
 * TZ environment variable for the length of a test and restores it, calling tzset each time so the
 * C library rereads it.
 */
#include "db/conversions.h"
#include "db/date_time.h"
#include "db/exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace zavi::db {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;  // nullopt: invalid
};

class StrToIntTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntTest, FollowsTheCustomerCodeRules) {
    const IntegerCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        try {
            StrToInt(c.text);
            FAIL() << "accepted '" << c.text << "'";
        } catch (const EConvertError& e) {
            // A refused text raises EConvertError quoting the input exactly, blanks included.
            EXPECT_EQ(e.Message(), "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

// Leading blanks are allowed, but trailing blanks and a tab are not. Hex takes $, 0x, x or X in
// any case, with the sign before the prefix. Hex is read as 32 bits, so $FFFFFFFF is -1 and
// $80000000 is INT32_MIN, yet $100000000 is refused. Leading zeros do not count toward the limit,
// so $00000000FF is 255. Decimal text outside the int32 range is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    ::testing::Values(IntegerCase{" 42", 42}, IntegerCase{"   7", 7}, IntegerCase{"42 ", std::nullopt},
                      IntegerCase{"+7", 7}, IntegerCase{"007", 7}, IntegerCase{"-12", -12},
                      IntegerCase{"$1F", 31}, IntegerCase{"0x1f", 31}, IntegerCase{"x1F", 31},
                      IntegerCase{"X1f", 31}, IntegerCase{"0X1F", 31}, IntegerCase{"-$1F", -31},
                      IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", INT32_MIN},
                      IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$00000000FF", 255},
                      IntegerCase{"2147483647", INT32_MAX}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{" ", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"+", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"x", std::nullopt},
                      IntegerCase{"1.0", std::nullopt}, IntegerCase{"1e3", std::nullopt},
                      IntegerCase{"- 5", std::nullopt}, IntegerCase{"\t5", std::nullopt},
                      IntegerCase{"+-5", std::nullopt}, IntegerCase{"$G1", std::nullopt},
                      IntegerCase{"12a", std::nullopt}, IntegerCase{"abc", std::nullopt},
                      IntegerCase{"0", 0}, IntegerCase{"-0", 0}, IntegerCase{"57", 57}));

class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // The earlier value is kept so the destructor can restore it; nullopt means TZ was unset.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        // The variable is restored or removed, then tzset makes the change take effect.
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(TodayTest, IsTheLocalDateAtMidnightOfEachMoment) {
    TimeZone saoPaulo("BRT3");  // UTC-3, no time-zone data needed
    // 2026-03-14 23:59:59 local (UTC-3) and two seconds later.
    const std::time_t beforeMidnight = 1773543599;
    const DateTime first = LocalDateOf(beforeMidnight);
    const DateTime second = LocalDateOf(beforeMidnight + 2);
    // The two moments are two seconds apart across local midnight, so they fall on different
    // dates.
    EXPECT_EQ(first, DateTime::FromDate(2026, 3, 14));
    EXPECT_EQ(second, DateTime::FromDate(2026, 3, 15));
    // The time fields summing to zero shows the result is at midnight.
    EXPECT_EQ(second.hour + second.minute + second.second + second.fraction, 0);
}

TEST(TodayTest, ReadsTheClock) {
    std::time_t now = std::time(nullptr);
    const DateTime today = Today();
    // The clock may pass midnight between reading now and calling Today, so either date is
    // accepted.
    EXPECT_TRUE(today == LocalDateOf(now) || today == LocalDateOf(std::time(nullptr)));
    EXPECT_EQ(today, today.DateOnly());
}

TEST(DateTimeTest, ServerFormatsRoundTrip) {
    const DateTime values[] = {{1858, 11, 17, 0, 0, 0, 0}, {2026, 12, 16, 23, 59, 59, 9999}, {1899, 12, 30, 0, 0, 0, 0},
                               {2000, 2, 29, 12, 30, 0, 0}};
    // The round trip keeps the full value, including a leap day and the fraction 9999.
    for (const DateTime& v : values) EXPECT_EQ(DecodeTimestamp(EncodeTimestamp(v)), v) << v.ToString();
    // 1858-11-17 encodes as day zero.
    EXPECT_EQ(EncodeDate({1858, 11, 17, 0, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace zavi::db
