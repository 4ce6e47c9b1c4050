#include "dataset.h"

#include "exceptions.h"
#include "params.h"

namespace zavi::db {

TField* TDataSet::FindField(std::string_view name) noexcept {
    for (auto& f : fields_)
        if (SameNameIgnoringCase(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) {
    if (TField* f = FindField(name)) return *f;
    throw EDatabaseError(Format("%s: %s", {name_, Format("Field '%s' not found", {std::string(name)})}));
}

void TDataSet::BuildFields(const std::vector<ColumnInfo>& columns, std::string_view skip) {
    fields_.clear();
    fields_.reserve(columns.size());
    int index = 0;
    for (const auto& c : columns) {
        if (!skip.empty() && SameNameIgnoringCase(c.name, skip)) continue;
        fields_.push_back(std::make_unique<TField>(*this, c, index++));
    }
}

}  // namespace zavi::db
