// The ":NAME" marker parser against a plain state machine over the same rules, and the
// properties the statement layer relies on: "?" stands exactly where a marker stood, and the
// text sent to the server has no markers left.

#include "db/parameter_markers.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Characters that can continue a marker name: ASCII letters, digits, underscore and dollar. Any
// other character ends the name.
bool NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Reference parser. Markers count only in Plain state, so colons inside quotes and comments pass
// through unchanged. Each marker adds its name and writes "?" in its place.
zavi::db::MarkedStatement Model(const std::string& text) {
    enum State { Plain, SingleQuoted, DoubleQuoted, LineComment, BlockComment };
    State state = Plain;
    zavi::db::MarkedStatement out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const bool hasNext = i + 1 < text.size();
        switch (state) {
            case Plain:
                // The colon needs a name character right after it. In "::x" the first colon is
                // copied and ":x" becomes the marker, giving ":?" with names {"x"}.
                if (c == ':' && hasNext && NameChar(next)) {
                    std::string name;
                    ++i;
                    while (i < text.size() && NameChar(text[i])) name += text[i++];
                    out.names.push_back(name);
                    out.serverText += '?';
                    continue;
                }
                if (c == '\'') state = SingleQuoted;
                if (c == '"') state = DoubleQuoted;
                if (c == '-' && hasNext && next == '-') state = LineComment;
                if (c == '/' && hasNext && next == '*') {
                    out.serverText += "/*";
                    i += 2;
                    state = BlockComment;
                    continue;
                }
                break;
            case SingleQuoted:
                if (c == '\'') state = Plain;
                break;
            case DoubleQuoted:
                if (c == '"') state = Plain;
                break;
            case LineComment:
                if (c == '\n') state = Plain;
                break;
            case BlockComment:
                if (c == '*' && hasNext && next == '/') {
                    out.serverText += "*/";
                    i += 2;
                    state = Plain;
                    continue;
                }
                break;
        }
        // Every character that is not part of a marker, including quotes and comment text, is
        // copied unchanged.
        out.serverText += c;
        ++i;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const zavi::db::MarkedStatement parsed = zavi::db::ParseParameterMarkers(text);
    const zavi::db::MarkedStatement expected = Model(text);
    if (parsed.serverText != expected.serverText || parsed.names != expected.names) std::abort();

    // Each ":NAME" became one "?"; nothing else changed length.
    std::size_t removed = 0;
    for (const auto& name : parsed.names) {
        if (name.empty()) std::abort();
        for (char c : name)
            if (!NameChar(c)) std::abort();
        removed += name.size();
    }
    // A marker loses its colon and name and gains a "?", so the text shrinks by the name's length:
    // ":AB" becomes "?", two characters fewer.
    if (parsed.serverText.size() != text.size() - removed) std::abort();

    // The server's text holds no marker any more.
    const zavi::db::MarkedStatement again = zavi::db::ParseParameterMarkers(parsed.serverText);
    if (!again.names.empty() || again.serverText != parsed.serverText) std::abort();
    return 0;
}
