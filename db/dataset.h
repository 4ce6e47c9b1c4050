#pragma once
// TDataSet: what tables and queries share: a name, fields found by name, a current row.

#include "field.h"

#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace zavi::db {

class TextCodec;

class TDataSet {
public:
    explicit TDataSet(std::string name) : name_(std::move(name)) {}
    virtual ~TDataSet() = default;
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const std::string& Name() const noexcept { return name_; }

    int FieldCount() const noexcept { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) { return *fields_.at(static_cast<std::size_t>(index)); }
    const TField& Fields(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }
    // The field of that name, compared without regard to case; null if none.
    TField* FindField(std::string_view name) noexcept;
    // Throws EDatabaseError "Name: Field 'X' not found".
    TField& FieldByName(std::string_view name);

    // For the fields: the current row's bytes (null when there is none), blob contents and
    // the text encoding of the connection.
    virtual const char* CurrentRowData() const noexcept = 0;
    virtual std::string ReadBlob(const ISC_QUAD& id) = 0;
    virtual const TextCodec& Codec() const noexcept = 0;
    // The row buffer being edited or inserted; a dataset that is not editing refuses.
    virtual char* EditBuffer();
    // A field of the edited row has been given a new value.
    virtual void FieldChanged(int /*fieldIndex*/) {}

protected:
    // Fields for these columns; `skip` names a column that is no field (the database key).
    void BuildFields(const std::vector<ColumnInfo>& columns, std::string_view skip = {});
    void DropFields() noexcept {
        byUpperName_.clear();
        fields_.clear();
    }

private:
    std::string name_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::unordered_map<std::string, TField*> byUpperName_;
};

}  // namespace zavi::db
