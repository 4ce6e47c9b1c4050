#pragma once
// The customer-code rules written out plainly, step by step, as the fuzzer's yardstick.
// Deliberately shares nothing with the production conversion.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zavi::fuzz {

inline std::optional<std::int32_t> ModelStrToInt(const std::string& text) {
    std::size_t pos = 0;

    // 1. Leading blanks, U+0020 only.
    while (pos < text.size() && text[pos] == ' ') pos++;

    // 2. One optional sign.
    bool minus = false;
    if (pos < text.size() && text[pos] == '-') {
        minus = true;
        pos++;
    } else if (pos < text.size() && text[pos] == '+') {
        pos++;
    }

    // 3. A hexadecimal prefix, the two-letter one first.
    bool hex = false;
    if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
        hex = true;
        pos += 2;
    } else if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        pos += 1;
    }

    // 4. The digits: everything that is left, at least one, all of the base.
    const std::string digits = text.substr(pos);
    if (digits.empty()) return std::nullopt;
    const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    for (char c : digits)
        if (allowed.find(c) == std::string::npos) return std::nullopt;

    // 5. The range, judged on the digits without their leading zeros, as text.
    std::string significant = digits;
    while (significant.size() > 1 && significant[0] == '0') significant.erase(0, 1);

    if (hex) {
        if (significant.size() > 8) return std::nullopt;
        std::uint32_t pattern = 0;
        for (char c : significant) {
            unsigned d = 0;
            if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
            if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
            if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
            pattern = pattern * 16u + d;
        }
        if (minus) pattern = ~pattern + 1u;  // two's complement negation
        std::int32_t value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
    }

    const std::string limit = minus ? "2147483648" : "2147483647";
    if (significant.size() > limit.size()) return std::nullopt;
    if (significant.size() == limit.size() && significant > limit) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : significant) magnitude = magnitude * 10 + (c - '0');
    return static_cast<std::int32_t>(minus ? -magnitude : magnitude);
}

}  // namespace zavi::fuzz
