#pragma once
// TField: one column of a dataset, read from its current row with the layer's conversions.

#include "date_time.h"
#include "sql_descriptor.h"

#include <cstdint>
#include <string>

namespace zavi::db {

class TDataSet;

enum class TFieldType {
    ftUnknown,
    ftString,     // VARCHAR
    ftFixedChar,  // CHAR
    ftBytes,      // text in character set OCTETS
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBCD,  // NUMERIC and DECIMAL with a scale
    ftFloat,
    ftDate,
    ftTime,
    ftDateTime,
    ftBoolean,
    ftMemo,  // text blob
    ftBlob,  // binary blob
};

class TField {
public:
    TField(TDataSet& owner, const ColumnInfo& column, int index) noexcept
        : owner_(&owner), column_(column), index_(index), required_(!column.nullable) {}

    const std::string& FieldName() const noexcept { return column_.name; }
    const ColumnInfo& Column() const noexcept { return column_; }
    int Index() const noexcept { return index_; }
    TFieldType DataType() const noexcept;
    // Characters of a text field; bytes otherwise.
    int Size() const noexcept;
    // A row cannot be posted while this field has no value (NOT NULL, no default).
    bool Required() const noexcept { return required_; }

    // Reads of the current row. NULL reads as 0, 0.0, the empty string, false and the zero date.
    bool IsNull() const noexcept { return IsNullIn(CurrentRow()); }
    std::int32_t AsInteger() const { return AsIntegerIn(CurrentRow()); }
    std::int64_t AsLargeInt() const { return AsLargeIntIn(CurrentRow()); }
    double AsFloat() const { return AsFloatIn(CurrentRow()); }
    std::string AsString() const { return AsStringIn(CurrentRow()); }
    DateTime AsDateTime() const { return AsDateTimeIn(CurrentRow()); }
    bool AsBoolean() const { return AsBooleanIn(CurrentRow()); }
    // The stored bytes of a text or blob column, undecoded.
    std::string AsBytes() const { return AsBytesIn(CurrentRow()); }

    // The same reads of any row buffer of the dataset (the grid paints rows it is not on).
    bool IsNullIn(const char* row) const noexcept;
    std::int32_t AsIntegerIn(const char* row) const;
    std::int64_t AsLargeIntIn(const char* row) const;
    double AsFloatIn(const char* row) const;
    std::string AsStringIn(const char* row) const;
    DateTime AsDateTimeIn(const char* row) const;
    bool AsBooleanIn(const char* row) const;
    std::string AsBytesIn(const char* row) const;

    // Changes of the row being edited or inserted. A value the column cannot hold is refused
    // with an EConvertError naming the field and the value, and the row is left as it was.
    void SetAsString(const std::string& value);
    void SetAsInteger(std::int32_t value);
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsDateTime(const DateTime& value);
    void SetAsBoolean(bool value);
    void Clear();  // NULL

    void SetRequired(bool required) noexcept { required_ = required; }
    // Computed columns and blobs are not written by the change path.
    bool ReadOnly() const noexcept { return readOnly_ || column_.type == SQL_BLOB || column_.type == SQL_ARRAY; }
    void SetReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }

private:
    const char* CurrentRow() const noexcept;
    const char* Data(const char* row) const noexcept;
    std::int64_t ScaledInteger(const char* row) const noexcept;  // SMALLINT, INTEGER, BIGINT as stored
    std::string RawText(const char* row) const;
    char* Writable() const;
    void Store(const void* bytes, std::size_t size) const;
    void StoreInteger(std::int64_t value, const std::string& shown) const;
    [[noreturn]] void Refuse(const std::string& value, const char* what) const;
    [[noreturn]] void CannotRead(const char* asWhat) const;

    TDataSet* owner_;
    ColumnInfo column_;
    int index_;
    bool required_;
    bool readOnly_ = false;
};

// Rounds to the nearest integer, halves to even.
std::int64_t RoundHalfEven(double value);

}  // namespace zavi::db
