/*
 * Parses a 32-bit integer from text as decimal or as a hexadecimal bit pattern, returning nullopt
 * on any rejection; StrToInt turns that nullopt into an EConvertError.
 */
#include "conversions.h"

#include "exceptions.h"

#include <string>

namespace zavi::db {

namespace {

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    // The sign comes before the prefix, as in "-$1F"; trailing blanks are rejected like any other
    // stray character.
    std::size_t prefix = 0;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;

    if (prefix > 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Checking after each digit keeps value far below uint64 overflow.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        auto pattern = static_cast<std::uint32_t>(value);
        // For example "-$1" yields pattern 0xFFFFFFFF, read as -1, and "$FFFFFFFF" alone also
        // yields -1.
        if (negative) pattern = 0u - pattern;  // negation modulo 2^32
        return static_cast<std::int32_t>(pattern);
    }

    if (rest.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // 2147483648 is let through so "-2147483648" can pass; the check below rejects it without
        // a minus.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text) {
    if (auto value = TryStrToInt(text)) return *value;
    throw EConvertError(Format("'%s' is not a valid integer value", {std::string(text)}));
}

}  // namespace zavi::db
