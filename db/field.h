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
        : owner_(&owner), column_(column), index_(index) {}

    const std::string& FieldName() const noexcept { return column_.name; }
    const ColumnInfo& Column() const noexcept { return column_; }
    int Index() const noexcept { return index_; }
    TFieldType DataType() const noexcept;
    // Characters of a text field; bytes otherwise.
    int Size() const noexcept;
    // The column is declared NOT NULL.
    bool Required() const noexcept { return !column_.nullable; }

    bool IsNull() const noexcept;
    // NULL reads as 0, 0.0, the empty string, false and the zero date.
    std::int32_t AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    std::string AsString() const;
    DateTime AsDateTime() const;
    bool AsBoolean() const;
    // The stored bytes of a text or blob column, undecoded.
    std::string AsBytes() const;

private:
    const char* Data() const noexcept;
    std::int64_t ScaledInteger() const noexcept;  // SMALLINT, INTEGER, BIGINT as stored
    std::string RawText() const;
    [[noreturn]] void CannotRead(const char* asWhat) const;

    TDataSet* owner_;
    ColumnInfo column_;
    int index_;
};

// Rounds to the nearest integer, halves to even.
std::int64_t RoundHalfEven(double value);

}  // namespace zavi::db
