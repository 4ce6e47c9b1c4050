/*
 * Scans the statement text once, left to right, building serverText with each ":name" outside a
 * literal or comment replaced by "?" and the name appended to names. Literals and comments are
 * copied whole by copyUntil, so colons inside them are never taken as markers.
 */
#include "parameter_markers.h"

namespace zavi::db {

namespace {

bool IsNameChar(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

MarkedStatement ParseParameterMarkers(std::string_view text) {
    MarkedStatement out;
    out.serverText.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Copies from i through the end of the terminator. With no terminator left it copies the rest
    // of the text, so an unclosed quote or comment ends the scan.
    auto copyUntil = [&](std::string_view terminator) {
        const std::size_t end = text.find(terminator, i);
        const std::size_t stop = end == std::string_view::npos ? n : end + terminator.size();
        out.serverText.append(text.substr(i, stop - i));
        i = stop;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            out.serverText += c;
            ++i;
            // The closer is the same quote character. A doubled quote such as 'it''s' closes and
            // then reopens at once, so the text is still copied unchanged.
            copyUntil(std::string_view(&c, 1));
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            copyUntil("\n");
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            out.serverText += "/*";
            i += 2;
            copyUntil("*/");
        } else if (c == ':' && i + 1 < n && IsNameChar(text[i + 1])) {
            std::size_t end = i + 1;
            while (end < n && IsNameChar(text[end])) ++end;
            out.names.emplace_back(text.substr(i + 1, end - i - 1));
            out.serverText += '?';
            i = end;
        } else {
            out.serverText += c;
            ++i;
        }
    }
    return out;
}

}  // namespace zavi::db
