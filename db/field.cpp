/*
 * Reads a column's value out of a raw row buffer, using the column's offsets and SQL type, and
 * converts it to the requested C++ type. Every public read first checks the null indicator, then
 * dispatches on the stored type. Text goes through the owning dataset's codec, and blobs are
 * fetched by the dataset from the id stored in the row. Scaled integers (NUMERIC, DECIMAL) stay
 * integers and are rounded half to even when narrowed, so those conversions avoid floating point
 * where they can.
 */
#include "field.h"

#include "conversions.h"
#include "dataset.h"
#include "exceptions.h"
#include "text_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zavi::db {

namespace {

// Character set ids compared with CharacterSetId(): OCTETS makes a text column read as bytes, and
// the other two set the divisor of the byte length in Size().
constexpr int kOctets = 1;
constexpr int kUtf8 = 4;
constexpr int kUnicodeFss = 3;

template <typename T>
T Load(const char* p) noexcept {
    // memcpy rather than a pointer cast, because field offsets in the row need not be aligned for
    // T.
    T v{};
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::int64_t PowerOfTen(int n) noexcept {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// value / 10^digits, rounded half to even, in integers.
std::int64_t DivideHalfEven(std::int64_t value, int digits) noexcept {
    const std::int64_t d = PowerOfTen(digits);
    std::int64_t q = value / d;
    const std::int64_t r = value % d;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    // Moves the quotient away from zero when the remainder is over half of d, or exactly half with
    // an odd quotient. At 2 digits, 12345 gives 123, 250 stays 2 and 350 becomes 4.
    if (twice > d || (twice == d && (q % 2 != 0))) q += value < 0 ? -1 : 1;
    return q;
}

std::string ScaledToString(std::int64_t value, int digits) {
    const std::string sign = value < 0 ? "-" : "";
    // Negating in unsigned arithmetic keeps the most negative int64 representable.
    const std::uint64_t magnitude = value < 0 ? 0ull - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string all = std::to_string(magnitude);
    if (digits <= 0) return sign + all;
    const auto d = static_cast<std::size_t>(digits);
    const std::string whole = all.size() > d ? all.substr(0, all.size() - d) : std::string("0");
    const std::string fraction =
        all.size() >= d ? all.substr(all.size() - d) : std::string(d - all.size(), '0') + all;
    return sign + whole + "." + fraction;
}

std::string DoubleToString(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::int32_t Narrow(std::int64_t v, const std::string& text) {
    // The full int32 range is accepted; anything outside is an EConvertError quoting the given
    // text.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return static_cast<std::int32_t>(v);
}

double ParseDouble(const std::string& text) {
    double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || end != last)
        throw EConvertError(Format("'%s' is not a valid floating point value", {text}));
    return v;
}

}  // namespace

std::int64_t RoundHalfEven(double value) {
    const double r = std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
    // The bounds are ±2^63. A NaN fails every comparison, so it is refused by the same test. Ties
    // go to even: 2.5 gives 2, 3.5 gives 4.
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
        throw EConvertError(Format("'%s' is not a valid integer value", {DoubleToString(value)}));
    return static_cast<std::int64_t>(r);
}

TFieldType TField::DataType() const noexcept {
    // OCTETS text reads as bytes, any nonzero scale makes an integer column ftBCD, and a blob of
    // subtype 1 is text.
    switch (column_.type) {
        case SQL_VARYING:
            return column_.CharacterSetId() == kOctets ? TFieldType::ftBytes : TFieldType::ftString;
        case SQL_TEXT:
            return column_.CharacterSetId() == kOctets ? TFieldType::ftBytes : TFieldType::ftFixedChar;
        case SQL_SHORT:
            return column_.scale ? TFieldType::ftBCD : TFieldType::ftSmallint;
        case SQL_LONG:
            return column_.scale ? TFieldType::ftBCD : TFieldType::ftInteger;
        case SQL_INT64:
            return column_.scale ? TFieldType::ftBCD : TFieldType::ftLargeint;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return TFieldType::ftFloat;
        case SQL_TYPE_DATE:
            return TFieldType::ftDate;
        case SQL_TYPE_TIME:
            return TFieldType::ftTime;
        case SQL_TIMESTAMP:
            return TFieldType::ftDateTime;
        case SQL_BOOLEAN:
            return TFieldType::ftBoolean;
        case SQL_BLOB:
            return column_.subtype == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
        default:
            return TFieldType::ftUnknown;
    }
}

int TField::Size() const noexcept {
    // Non-text columns report their byte length. Text lengths are in bytes and are divided per
    // character set, so a UTF8 column of 40 bytes reports 10.
    if (!column_.IsText()) return column_.length;
    switch (column_.CharacterSetId()) {
        case kUtf8:
            return column_.length / 4;
        case kUnicodeFss:
            return column_.length / 3;
        default:
            return column_.length;
    }
}

// A null row yields null; each reader checks IsNullIn first, so that pointer is not dereferenced.
const char* TField::Data(const char* row) const noexcept { return row ? row + column_.dataOffset : nullptr; }

const char* TField::CurrentRow() const noexcept { return owner_->CurrentRowData(); }

bool TField::IsNullIn(const char* row) const noexcept {
    if (!row) return true;
    // The indicator is a short at nullOffset, and any negative value means NULL. With no row at
    // all, every read returns its NULL default.
    return Load<short>(row + column_.nullOffset) < 0;
}

std::int64_t TField::ScaledInteger(const char* row) const noexcept {
    const char* p = Data(row);
    switch (column_.type) {
        case SQL_SHORT:
            // Only the stored width differs; callers apply the scale.
            return Load<std::int16_t>(p);
        case SQL_LONG:
            return Load<std::int32_t>(p);
        default:
            return Load<std::int64_t>(p);
    }
}

std::string TField::RawText(const char* row) const {
    const char* p = Data(row);
    if (column_.type == SQL_VARYING) {
        // The length word comes with the row; never read past the column's own area.
        const std::size_t length = std::min<std::size_t>(Load<std::uint16_t>(p), static_cast<std::size_t>(column_.length));
        // The two-byte length word is followed directly by the bytes.
        return std::string(p + 2, length);
    }
    if (column_.type == SQL_TEXT) return std::string(p, static_cast<std::size_t>(column_.length));
    // The row holds only the blob's ISC_QUAD id; the dataset reads the content.
    return owner_->ReadBlob(Load<ISC_QUAD>(p));  // SQL_BLOB
}

void TField::CannotRead(const char* asWhat) const {
    throw EConvertError(Format("Field '%s' cannot be read as %s", {column_.name, asWhat}));
}

std::int64_t TField::AsLargeIntIn(const char* row) const {
    if (IsNullIn(row)) return 0;
    const char* p = Data(row);
    switch (column_.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // A negative scale is divided out with half-to-even rounding: a NUMERIC stored as
            // 12345 at scale -2 reads as 123.
            return column_.scale < 0 ? DivideHalfEven(ScaledInteger(row), -column_.scale) : ScaledInteger(row);
        case SQL_FLOAT:
            return RoundHalfEven(Load<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return RoundHalfEven(Load<double>(p));
        case SQL_BOOLEAN:
            return *p ? 1 : 0;
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB: {
            // The text must be a whole integer with nothing around it, so "12.5" and "" are
            // refused. CHAR padding is already trimmed by AsStringIn.
            const std::string text = AsStringIn(row);
            std::int64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size())
                throw EConvertError(Format("'%s' is not a valid integer value", {text}));
            return v;
        }
        default:
            // CannotRead never returns, so no return is needed after it.
            CannotRead("an integer");
    }
}

std::int32_t TField::AsIntegerIn(const char* row) const {
    if (IsNullIn(row)) return 0;
    // Text goes through StrToInt. Every other type is read as int64 and then narrowed, refusing
    // values outside int32 such as 3000000000.
    if (column_.type == SQL_TEXT || column_.type == SQL_VARYING || column_.type == SQL_BLOB) return StrToInt(AsStringIn(row));
    const std::int64_t v = AsLargeIntIn(row);
    return Narrow(v, std::to_string(v));
}

double TField::AsFloatIn(const char* row) const {
    if (IsNullIn(row)) return 0.0;
    const char* p = Data(row);
    switch (column_.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // The stored integer is divided by 10^-scale in floating point, so 12345 at scale -2
            // reads as 123.45 only as nearly as a double can hold it.
            return static_cast<double>(ScaledInteger(row)) / static_cast<double>(PowerOfTen(-column_.scale));
        case SQL_FLOAT:
            return Load<float>(p);
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Load<double>(p);
        case SQL_BOOLEAN:
            return *p ? 1.0 : 0.0;
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return ParseDouble(AsStringIn(row));
        default:
            CannotRead("a float");
    }
}

std::string TField::AsStringIn(const char* row) const {
    if (IsNullIn(row)) return {};
    const char* p = Data(row);
    switch (column_.type) {
        case SQL_TEXT: {
            std::string text = owner_->Codec().Decode(RawText(row));
            // CHAR values come padded: drop every trailing character at or below U+0020.
            std::size_t end = text.size();
            while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
            text.resize(end);
            return text;
        }
        case SQL_VARYING:
        case SQL_BLOB:
            return owner_->Codec().Decode(RawText(row));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Exact decimal text built from the stored integer, with as many decimals as the
            // scale: 12345 at scale -2 gives "123.45".
            return ScaledToString(ScaledInteger(row), -column_.scale);
        case SQL_FLOAT:
            return DoubleToString(Load<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return DoubleToString(Load<double>(p));
        case SQL_BOOLEAN:
            return *p ? "True" : "False";
        case SQL_TYPE_DATE:
            // The date is the first ten characters of "YYYY-MM-DD HH:MM:SS" and the time is the
            // text after the space; fractions of a second are not shown.
            return AsDateTimeIn(row).ToString().substr(0, 10);
        case SQL_TYPE_TIME:
            return AsDateTimeIn(row).ToString().substr(11);
        case SQL_TIMESTAMP:
            return AsDateTimeIn(row).ToString();
        default:
            CannotRead("a string");
    }
}

DateTime TField::AsDateTimeIn(const char* row) const {
    // NULL reads as the default DateTime, the Delphi zero date.
    if (IsNullIn(row)) return DateTime{};
    const char* p = Data(row);
    switch (column_.type) {
        case SQL_TIMESTAMP:
            return DecodeTimestamp(Load<ISC_TIMESTAMP>(p));
        case SQL_TYPE_DATE:
            return DecodeDate(Load<ISC_DATE>(p));
        case SQL_TYPE_TIME:
            return DecodeTime(Load<ISC_TIME>(p));
        default:
            CannotRead("a date");
    }
}

bool TField::AsBooleanIn(const char* row) const {
    if (IsNullIn(row)) return false;
    if (column_.type == SQL_BOOLEAN) return *Data(row) != 0;
    // Integer columns read as nonzero, with the scale ignored, so a stored 1 at scale -2 (0.01) is
    // true.
    if (column_.type == SQL_SHORT || column_.type == SQL_LONG || column_.type == SQL_INT64) return ScaledInteger(row) != 0;
    CannotRead("a boolean");
}

std::string TField::AsBytesIn(const char* row) const {
    if (IsNullIn(row)) return {};
    if (column_.IsText() || column_.type == SQL_BLOB) return RawText(row);
    // Other types yield their stored bytes exactly as they lie in the row.
    return std::string(Data(row), DataSize(column_.type, column_.length));
}

}  // namespace zavi::db
