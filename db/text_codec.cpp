#include "text_codec.h"

#include "params.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>

namespace zavi::db {

namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes that Windows-1252 leaves undefined; Windows maps them to the C1 controls of the same
// value, and so do we, so that every byte survives a round trip.
bool IsUndefined1252(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : cd_(::iconv_open(to.c_str(), from.c_str())) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open " + from + " -> " + to);
    }
    ~Converter() { ::iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts; `onInvalid` handles the input at an unconvertible position and returns how
    // many input bytes it consumed.
    template <typename OnInvalid>
    std::string Run(std::string_view in, OnInvalid&& onInvalid) {
        std::string out;
        out.resize(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t written = 0;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            std::size_t dstLeft = out.size() - written;
            const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: a character this conversion cannot take.
            std::string replacement;
            const std::size_t used = std::min(srcLeft, onInvalid(std::string_view(src, srcLeft), replacement));
            out.resize(std::max(out.size(), written + replacement.size() + 16));
            std::copy(replacement.begin(), replacement.end(), out.begin() + static_cast<std::ptrdiff_t>(written));
            written += replacement.size();
            src += used;
            srcLeft -= used;
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t cd_;
};

Converter& ConverterFor(const std::string& to, const std::string& from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Converter>(to, from);
    return *slot;
}

}  // namespace

TextCodec::TextCodec(std::string iconvName)
    : iconvName_(std::move(iconvName)), utf8_(iconvName_ == "UTF-8") {}

const TextCodec& TextCodec::ForCharacterSet(std::string_view characterSet) {
    static const TextCodec windows1252("WINDOWS-1252");
    static const TextCodec utf8("UTF-8");
    static const TextCodec latin1("ISO-8859-1");
    const std::string name = UpperAscii(characterSet);
    if (name == "UTF8" || name == "UNICODE_FSS") return utf8;
    if (name == "ISO8859_1") return latin1;
    return windows1252;
}

const TextCodec& Windows1252Codec() { return TextCodec::ForCharacterSet("NONE"); }

std::string TextCodec::Encode(std::string_view utf8) const {
    if (utf8_ || IsAscii(utf8)) return std::string(utf8);
    const bool is1252 = iconvName_ == "WINDOWS-1252";
    return ConverterFor(iconvName_, "UTF-8").Run(utf8, [is1252](std::string_view rest, std::string& out) {
        const auto lead = static_cast<unsigned char>(rest[0]);
        std::size_t len = Utf8SequenceLength(lead);
        if (len > rest.size()) len = rest.size();
        // U+0080..U+009F arrive as C2 80..C2 9F; the five undefined ones map back to their byte.
        if (is1252 && len == 2 && lead == 0xC2 && IsUndefined1252(static_cast<unsigned char>(rest[1]))) {
            out = std::string(1, rest[1]);
        } else {
            out = "?";
        }
        return len;
    });
}

std::string TextCodec::Decode(std::string_view bytes) const {
    if (IsAscii(bytes)) return std::string(bytes);
    if (utf8_) {
        // Keep valid UTF-8 as it is; a stray byte becomes U+FFFD.
        return ConverterFor("UTF-8", "UTF-8").Run(bytes, [](std::string_view, std::string& out) {
            out = "\xEF\xBF\xBD";
            return std::size_t{1};
        });
    }
    return ConverterFor("UTF-8", iconvName_).Run(bytes, [](std::string_view rest, std::string& out) {
        const auto b = static_cast<unsigned char>(rest[0]);
        if (IsUndefined1252(b)) {
            out = {static_cast<char>(0xC2), static_cast<char>(b)};
        } else {
            out = "\xEF\xBF\xBD";
        }
        return std::size_t{1};
    });
}

}  // namespace zavi::db
