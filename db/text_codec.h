#pragma once
// Conversion between the program's UTF-8 strings and the bytes of a connection's character
// set. ZAVI databases use character set NONE holding Windows-1252 text.

#include <string>
#include <string_view>

namespace zavi::db {

class TextCodec {
public:
    // The codec for a Firebird character set name; NONE (and unknown names) mean Windows-1252.
    static const TextCodec& ForCharacterSet(std::string_view characterSet);

    // UTF-8 to the character set's bytes; a character it cannot hold becomes "?".
    std::string Encode(std::string_view utf8) const;
    // The character set's bytes to UTF-8.
    std::string Decode(std::string_view bytes) const;

private:
    explicit TextCodec(std::string iconvName);
    std::string iconvName_;
    bool utf8_;
};

const TextCodec& Windows1252Codec();

}  // namespace zavi::db
