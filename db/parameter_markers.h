#pragma once
// Finds the ":NAME" parameter markers of a statement text.

#include <string>
#include <string_view>
#include <vector>

namespace zavi::db {

struct MarkedStatement {
    std::string serverText;          // every marker replaced by "?"
    std::vector<std::string> names;  // one per marker, in text order, spelled as written
};

// A colon outside a quoted literal or a comment, followed directly by a name (letters, digits,
// "_" and "$"), is a marker. Text between single quotes, between double quotes, after "--" to
// the end of the line and between "/*" and "*/" is copied as it stands.
MarkedStatement ParseParameterMarkers(std::string_view text);

}  // namespace zavi::db
