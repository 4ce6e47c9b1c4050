#pragma once
// SqlDescriptor owns an XSQLDA; RowLayout places the columns it describes in one row buffer.

#include "text_codec.h"

#include <ibase.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zavi::db {

class SqlDescriptor {
public:
    explicit SqlDescriptor(int capacity = 1);
    XSQLDA* get() noexcept { return reinterpret_cast<XSQLDA*>(storage_.get()); }
    const XSQLDA* get() const noexcept { return reinterpret_cast<const XSQLDA*>(storage_.get()); }
    int Capacity() const noexcept { return get()->sqln; }
    // The number of entries the server filled in (may exceed the capacity after a describe).
    int Count() const noexcept { return get()->sqld; }
    XSQLVAR& operator[](int index) noexcept { return get()->sqlvar[index]; }
    const XSQLVAR& operator[](int index) const noexcept { return get()->sqlvar[index]; }
    // Room for this many entries; the content is dropped.
    void Resize(int capacity);

private:
    std::unique_ptr<std::max_align_t[]> storage_;
};

// One column of a result as the server described it, and where it sits in a row buffer.
struct ColumnInfo {
    std::string name;      // the column's alias, as the server reports it (decoded)
    std::string relation;  // the table it comes from, if any
    short type = 0;        // SQL_* without the nullable bit
    short scale = 0;
    short subtype = 0;  // blob subtype, or the character set of a text column
    short length = 0;   // bytes of the data area (for VARCHAR without its length word)
    bool nullable = true;
    std::uint32_t dataOffset = 0;
    std::uint32_t nullOffset = 0;

    int CharacterSetId() const noexcept { return subtype & 0xFF; }
    bool IsText() const noexcept { return type == SQL_TEXT || type == SQL_VARYING; }
};

class RowLayout {
public:
    RowLayout() = default;
    static RowLayout Describe(const SqlDescriptor& descriptor, const TextCodec& codec);

    const std::vector<ColumnInfo>& Columns() const noexcept { return columns_; }
    std::size_t RowSize() const noexcept { return rowSize_; }
    // The bytes the columns themselves need, data and indicators, without alignment.
    std::size_t RawSize() const noexcept { return rawSize_; }
    // Points every entry's data and indicator into this row buffer.
    void Bind(SqlDescriptor& descriptor, char* row) const noexcept;

private:
    std::vector<ColumnInfo> columns_;
    std::size_t rowSize_ = 0;
    std::size_t rawSize_ = 0;
};

// Bytes of the data area a column of this type needs.
std::size_t DataSize(short type, short length) noexcept;

}  // namespace zavi::db
