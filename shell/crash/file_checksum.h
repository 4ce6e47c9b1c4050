#pragma once
// The checksum embedded at the end of the program file at build time: the text "ZAVICRC:"
// followed by eight hexadecimal digits of the CRC-32 of every byte before it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zavi::shell::crash {

inline constexpr std::string_view kChecksumTag = "ZAVICRC:";
inline constexpr std::size_t kTrailerSize = 16;

inline std::uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline std::string Trailer(std::string_view content) {
    static const char* digits = "0123456789ABCDEF";
    std::uint32_t crc = Crc32(content);
    std::string hex(8, '0');
    for (int i = 7; i >= 0; --i, crc >>= 4) hex[static_cast<std::size_t>(i)] = digits[crc & 0xF];
    return std::string(kChecksumTag) + hex;
}

// True when the content ends with a trailer that matches the bytes before it.
inline bool HasValidTrailer(std::string_view content) {
    if (content.size() < kTrailerSize) return false;
    const std::string_view body = content.substr(0, content.size() - kTrailerSize);
    return content.substr(content.size() - kTrailerSize) == Trailer(body);
}

}  // namespace zavi::shell::crash
