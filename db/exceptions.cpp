/*
 * Builds the layer's exception base, recording where it was raised, and fills message patterns
 * placeholder by placeholder from a list of strings.
 */
#include "exceptions.h"

#include <execinfo.h>

namespace zavi::db {

Exception::Exception(std::string message) : message_(std::move(message)) {
    void* frames[64];
    // At most 64 return addresses are captured; a deeper stack is cut off.
    const int count = ::backtrace(frames, 64);
    // The first frame is this constructor itself.
    if (count > 1) raisedAt_.assign(frames + 1, frames + count);
}

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char conversion = pattern[i + 1];
            if (conversion == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Both %s and %d take the next string as it is. Once the list runs out, the
            // placeholder is copied literally, as is a lone trailing %.
            if ((conversion == 's' || conversion == 'd') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace zavi::db
