/*
 * Each mutating call changes lines_ first and only then calls the change handler, so the handler
 * always sees the new lines.
 */
#include "strings.h"

namespace zavi::db {

void TStrings::Add(std::string line) {
    lines_.push_back(std::move(line));
    Changed();
}

void TStrings::Clear() {
    lines_.clear();
    Changed();
}

void TStrings::Assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    Changed();
}

std::string TStrings::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace zavi::db
