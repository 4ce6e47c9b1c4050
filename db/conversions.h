#pragma once
// Text to integer, by the rules the customer-code box is read with.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zavi::db {

// Leading blanks (U+0020 only), one optional sign, then decimal digits or, after "$", "x",
// "X", "0x" or "0X", hexadecimal digits forming a 32-bit pattern; nothing may follow.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;

// Throws EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace zavi::db
