/*
 * Finds fields by case-insensitive name through an upper-cased index, and rebuilds the field list
 * from column descriptions.
 */
#include "dataset.h"

#include "exceptions.h"
#include "params.h"

namespace zavi::db {

TField* TDataSet::FindField(std::string_view name) noexcept {
    const auto it = byUpperName_.find(UpperAscii(name));
    return it == byUpperName_.end() ? nullptr : it->second;
}

// The base dataset never edits, so it always throws.
char* TDataSet::EditBuffer() { throw EDatabaseError(Format("%s: Dataset not in edit or insert mode", {name_})); }

TField& TDataSet::FieldByName(std::string_view name) {
    if (TField* f = FindField(name)) return *f;
    // The inner Format builds the message, the outer prefixes the dataset name.
    throw EDatabaseError(Format("%s: %s", {name_, Format("Field '%s' not found", {std::string(name)})}));
}

void TDataSet::BuildFields(const std::vector<ColumnInfo>& columns, std::string_view skip) {
    DropFields();
    fields_.reserve(columns.size());
    // Indices count only kept fields, so a skipped column shifts later ones down by one.
    int index = 0;
    for (const auto& c : columns) {
        if (!skip.empty() && SameNameIgnoringCase(c.name, skip)) continue;
        fields_.push_back(std::make_unique<TField>(*this, c, index++));
        byUpperName_.emplace(UpperAscii(c.name), fields_.back().get());  // the first of a name wins
    }
}

}  // namespace zavi::db
