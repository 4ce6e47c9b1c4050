/*
 * Compares names without case and keeps a statement's parameter list in step with its markers,
 * carrying each old value over to a new entry of the same name.
 */
#include "params.h"

#include <cctype>

namespace zavi::db {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative
        // values, which is undefined.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

TParam* TParams::FindParam(std::string_view name) noexcept {
    for (auto& p : items_)
        if (SameNameIgnoringCase(p.Name(), name)) return &p;
    return nullptr;
}

void TParams::Rebuild(const std::vector<std::string>& names) {
    std::vector<TParam> fresh;
    fresh.reserve(names.size());
    for (const auto& name : names) {
        TParam p(name);
        // FindParam still searches the old items_ here. Duplicate marker names each take the first
        // old match: names {"ID","id"} with an old ID of 5 give two entries holding 5.
        if (const TParam* old = FindParam(name)) p.TakeOver(*old);
        fresh.push_back(std::move(p));
    }
    items_ = std::move(fresh);
}

}  // namespace zavi::db
