// The setters of TField: a value is converted to the column's own format and written into the
// dataset's edit buffer; a value the column cannot hold is refused and nothing changes.

#include "field.h"

#include "conversions.h"
#include "dataset.h"
#include "exceptions.h"
#include "text_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zavi::db {

namespace {

// Strips spaces only; tabs and other whitespace stay in the text.
std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string ShowDouble(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// "-123.4567" to an integer scaled by 10^digits, rounding extra decimals half to even.
bool ParseScaled(const std::string& text, int digits, std::int64_t& out) {
    // Accepts a single leading sign, digits and at most one point. Anything else fails, including
    // an exponent, a second point or an empty number such as "-" or ".".
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string whole, fraction;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            (point ? fraction : whole) += c;
        } else {
            return false;
        }
    }
    if (whole.empty() && fraction.empty()) return false;
    const auto d = static_cast<std::size_t>(digits);
    // The fraction is cut or zero-padded to exactly `digits` places, so whole+kept is the value
    // times 10^digits: "1.5" at 2 digits gives 150.
    std::string kept = fraction.substr(0, std::min(d, fraction.size()));
    kept.append(d - kept.size(), '0');
    const std::string dropped = fraction.size() > d ? fraction.substr(d) : std::string();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : whole + kept) {
        const int digit = c - '0';
        // Checked before multiplying, so the accumulation stops before it can exceed int64.
        if (value > (kMax - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (!dropped.empty()) {
        // Only the first dropped digit and whether any later one is nonzero matter. At 2 digits,
        // "12.345" keeps 1234 and drops an exact half with an even value, so it stays 1234;
        // "12.355" gives 1235, which is odd, so it becomes 1236.
        const bool aboveHalf = dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
        const bool half = dropped[0] == '5' && dropped.find_first_not_of('0', 1) == std::string::npos;
        if (aboveHalf || (half && value % 2 != 0)) {
            if (value == kMax) return false;
            ++value;
        }
    }
    // Negating cannot overflow, because value never exceeds the int64 maximum.
    out = negative ? -value : value;
    return true;
}

bool ParseDateTime(const std::string& text, DateTime& out) {
    // Starts from year 0, January 1, at midnight, so a date given alone keeps a zero time.
    DateTime v = DateTime::FromDate(0, 1, 1);
    int consumed = 0;
    const char* s = text.c_str();
    if (std::sscanf(s, "%4d-%2d-%2d%n", &v.year, &v.month, &v.day, &consumed) != 3) return false;
    s += consumed;
    // Date and time may be joined by a space or a T. Seconds are optional, and fractions are not
    // accepted.
    if (*s == ' ' || *s == 'T') {
        ++s;
        consumed = 0;
        if (std::sscanf(s, "%2d:%2d%n", &v.hour, &v.minute, &consumed) != 2) return false;
        s += consumed;
        if (*s == ':') {
            ++s;
            consumed = 0;
            if (std::sscanf(s, "%2d%n", &v.second, &consumed) != 1) return false;
            s += consumed;
        }
    }
    // Any leftover character refuses the text, and IsValid rejects out-of-range parts such as
    // month 13 or hour 25.
    if (*s != '\0' || !v.IsValid()) return false;
    out = v;
    return true;
}

bool ParseTime(const std::string& text, DateTime& out) {
    // The default date part is a valid date, so IsValid judges only the time fields here.
    DateTime v;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d%n", &v.hour, &v.minute, &consumed) != 2) return false;
    const char* s = text.c_str() + consumed;
    if (*s == ':') {
        consumed = 0;
        if (std::sscanf(s + 1, "%2d%n", &v.second, &consumed) != 1) return false;
        s += 1 + consumed;
    }
    if (*s != '\0' || !v.IsValid()) return false;
    out = v;
    return true;
}

}  // namespace

char* TField::Writable() const {
    // Read-only fields, including blob and array columns, are refused here, before any byte of the
    // row is written.
    if (ReadOnly()) throw EDatabaseError(Format("Field '%s' cannot be modified", {column_.name}));
    return owner_->EditBuffer();
}

void TField::Refuse(const std::string& value, const char* what) const {
    throw EConvertError(Format("'%s' is not a valid %s for field '%s'", {value, what, column_.name}));
}

void TField::Store(const void* bytes, std::size_t size) const {
    char* row = Writable();
    // The value is written first, then the null indicator is cleared, and only then is the dataset
    // told. By that point the row holds the new value and no longer reads as NULL.
    std::memcpy(row + column_.dataOffset, bytes, size);
    const short notNull = 0;
    std::memcpy(row + column_.nullOffset, &notNull, sizeof notNull);
    owner_->FieldChanged(index_);
}

void TField::Clear() {
    char* row = Writable();
    const short null = -1;
    // Only the indicator changes: the old value bytes stay, but IsNullIn now reads the field as
    // NULL.
    std::memcpy(row + column_.nullOffset, &null, sizeof null);
    owner_->FieldChanged(index_);
}

void TField::StoreInteger(std::int64_t value, const std::string& shown) const {
    switch (column_.type) {
        // SMALLINT and INTEGER are range-checked against their width, so 40000 into a SMALLINT is
        // refused. BIGINT takes any int64.
        case SQL_SHORT: {
            if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
                Refuse(shown, "integer value");
            const auto v = static_cast<std::int16_t>(value);
            Store(&v, sizeof v);
            return;
        }
        case SQL_LONG: {
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                Refuse(shown, "integer value");
            const auto v = static_cast<std::int32_t>(value);
            Store(&v, sizeof v);
            return;
        }
        default:
            Store(&value, sizeof value);
    }
}

void TField::SetAsString(const std::string& value) {
    Writable();  // refuse early when the row is not being edited
    if (column_.IsText()) {
        const std::string bytes = owner_->Codec().Encode(value);
        // The limit is checked on the encoded bytes against the column's byte length, while the
        // message quotes Size() in characters.
        if (bytes.size() > static_cast<std::size_t>(column_.length))
            throw EConvertError(Format("'%s' is too long for field '%s', which holds at most %d characters",
                                       {value, column_.name, std::to_string(Size())}));
        std::string data;
        if (column_.type == SQL_VARYING) {
            // VARCHAR is stored as a two-byte length followed by the bytes.
            const auto length = static_cast<std::uint16_t>(bytes.size());
            data.assign(reinterpret_cast<const char*>(&length), sizeof length);
            data += bytes;
        } else {
            data = bytes;
            data.resize(static_cast<std::size_t>(column_.length), ' ');  // CHAR is stored padded
        }
        Store(data.data(), data.size());
        return;
    }
    // Surrounding spaces are ignored for columns that are not text.
    const std::string text = Trim(value);
    if (text.empty()) {  // no text in a field that is not text: no value
        Clear();
        return;
    }
    switch (column_.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            std::int64_t v = 0;
            // The scale sets how many decimals are kept: at scale -2, "12.345" is stored as 1234;
            // at scale 0, "1.5" rounds to 2 and "2.5" to 2.
            if (!ParseScaled(text, -column_.scale, v)) Refuse(value, column_.scale ? "number" : "integer value");
            StoreInteger(v, value);
            return;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // Infinities, NaN and, for FLOAT, values beyond single precision are refused here,
            // before SetAsFloat sees them.
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
                (column_.type == SQL_FLOAT && std::fabs(v) > std::numeric_limits<float>::max()))
                Refuse(value, "floating point value");
            SetAsFloat(v);
            return;
        }
        case SQL_TIMESTAMP:
        // A DATE column takes the same text as a timestamp; SetAsDateTime keeps only its date.
        case SQL_TYPE_DATE: {
            DateTime v;
            if (!ParseDateTime(text, v)) Refuse(value, "date and time");
            SetAsDateTime(v);
            return;
        }
        case SQL_TYPE_TIME: {
            DateTime v;
            if (!ParseTime(text, v)) Refuse(value, "time");
            SetAsDateTime(v);
            return;
        }
        case SQL_BOOLEAN: {
            std::string upper = text;
            // Case-insensitive: "true", "True" and "1" all set true.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper == "TRUE" || upper == "1") return SetAsBoolean(true);
            if (upper == "FALSE" || upper == "0") return SetAsBoolean(false);
            Refuse(value, "boolean value");
        }
        default:
            // Any type left here has no text conversion and is reported as unmodifiable.
            throw EDatabaseError(Format("Field '%s' cannot be modified", {column_.name}));
    }
}

void TField::SetAsLargeInt(std::int64_t value) {
    if (column_.IsText()) return SetAsString(std::to_string(value));
    switch (column_.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            std::int64_t scaled = 0;
            // Going through text applies the scale: 7 into a NUMERIC at scale -2 is stored as 700.
            // A value whose scaled form exceeds int64 is refused.
            if (!ParseScaled(std::to_string(value), -column_.scale, scaled)) Refuse(std::to_string(value), "number");
            return StoreInteger(scaled, std::to_string(value));
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            // Conversion to double is exact only up to 2^53.
            return SetAsFloat(static_cast<double>(value));
        case SQL_BOOLEAN:
            return SetAsBoolean(value != 0);
        default:
            Refuse(std::to_string(value), "value");
    }
}

// Widened to int64 and handled by SetAsLargeInt.
void TField::SetAsInteger(std::int32_t value) { SetAsLargeInt(value); }

void TField::SetAsFloat(double value) {
    const std::string shown = ShowDouble(value);
    switch (column_.type) {
        case SQL_FLOAT: {
            // A double beyond single precision's range would be stored as infinity.
            if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
                Refuse(shown, "floating point value");
            // NaN and infinities are not caught by the range check and are narrowed along with
            // in-range values.
            const auto v = static_cast<float>(value);
            return Store(&v, sizeof v);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Store(&value, sizeof value);
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            char text[64];
            // The value is printed with two decimals beyond the scale, then rounded half to even
            // by ParseScaled on that text. At scale 0, 2.5 prints as "2.50" and is stored as 2;
            // 3.5 is stored as 4.
            std::snprintf(text, sizeof text, "%.*f", std::max(0, -column_.scale) + 2, value);
            std::int64_t scaled = 0;
            // Non-finite values are refused before their printed text is examined.
            if (!std::isfinite(value) || !ParseScaled(text, -column_.scale, scaled)) Refuse(shown, "number");
            return StoreInteger(scaled, shown);
        }
        default:
            // Text columns receive the %.15g form.
            if (column_.IsText()) return SetAsString(shown);
            Refuse(shown, "value");
    }
}

void TField::SetAsDateTime(const DateTime& value) {
    // Validity is checked first, so an impossible date is refused whatever the column type.
    if (!value.IsValid()) Refuse(value.ToString(), "date and time");
    switch (column_.type) {
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP v = EncodeTimestamp(value);
            return Store(&v, sizeof v);
        }
        case SQL_TYPE_DATE: {
            // Only the date fields are encoded; the time of day is dropped.
            const ISC_DATE v = EncodeDate(value);
            return Store(&v, sizeof v);
        }
        case SQL_TYPE_TIME: {
            // Only the time fields are encoded; the date is dropped.
            const ISC_TIME v = EncodeTime(value);
            return Store(&v, sizeof v);
        }
        default:
            // Text columns get "YYYY-MM-DD HH:MM:SS", without the fraction.
            if (column_.IsText()) return SetAsString(value.ToString());
            Refuse(value.ToString(), "value");
    }
}

void TField::SetAsBoolean(bool value) {
    if (column_.type == SQL_BOOLEAN) {
        const char v = value ? 1 : 0;
        return Store(&v, 1);
    }
    // Other columns take 1 or 0 through SetAsLargeInt. A text column therefore gets "1" or "0",
    // and a NUMERIC at scale -2 gets 1.00 or 0.00.
    SetAsLargeInt(value ? 1 : 0);
}

}  // namespace zavi::db
