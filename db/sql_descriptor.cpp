/*
 * SqlDescriptor keeps an XSQLDA in zeroed storage made of max_align_t units. RowLayout::Describe
 * places each described column's data area at an offset aligned for its type, in column order. All
 * null indicators follow as shorts, and the row size is rounded up to 8. Bind then points
 * descriptor entries into a buffer of that layout.
 */
#include "sql_descriptor.h"

#include <cstring>

namespace zavi::db {

namespace {

std::size_t Alignment(short type) noexcept {
    switch (type) {
        case SQL_TEXT:
        case SQL_BOOLEAN:
            return 1;
        case SQL_VARYING:
        case SQL_SHORT:
            return 2;
        case SQL_LONG:
        case SQL_FLOAT:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP:
            return 4;
        default:
            // Any type not listed above, such as SQL_INT64 or SQL_DOUBLE, gets 8-byte alignment.
            return 8;
    }
}

std::size_t AlignUp(std::size_t offset, std::size_t alignment) noexcept {
    // Rounds up to a multiple of the alignment: offset 5 with alignment 4 gives (5+3)/4*4 = 8.
    return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace

SqlDescriptor::SqlDescriptor(int capacity) { Resize(capacity); }

void SqlDescriptor::Resize(int capacity) {
    // A capacity below 1 is raised to 1, so the storage always holds at least one XSQLVAR.
    if (capacity < 1) capacity = 1;
    const std::size_t bytes = XSQLDA_LENGTH(static_cast<std::size_t>(capacity));
    const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    storage_ = std::make_unique<std::max_align_t[]>(units);
    std::memset(storage_.get(), 0, units * sizeof(std::max_align_t));
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(capacity);
}

std::size_t DataSize(short type, short length) noexcept {
    // A VARCHAR's data area starts with its length word.
    return static_cast<std::size_t>(length) + (type == SQL_VARYING ? 2 : 0);
}

RowLayout RowLayout::Describe(const SqlDescriptor& descriptor, const TextCodec& codec) {
    RowLayout layout;
    const int count = descriptor.Count();
    layout.columns_.reserve(static_cast<std::size_t>(count));
    std::size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const XSQLVAR& var = descriptor[i];
        ColumnInfo c;
        c.name = codec.Decode(std::string_view(var.aliasname, static_cast<std::size_t>(var.aliasname_length)));
        c.relation = codec.Decode(std::string_view(var.relname, static_cast<std::size_t>(var.relname_length)));
        c.type = static_cast<short>(var.sqltype & ~1);
        c.nullable = (var.sqltype & 1) != 0;
        c.scale = var.sqlscale;
        c.subtype = var.sqlsubtype;
        c.length = var.sqllen;
        // Example: SMALLINT, INTEGER and VARCHAR(10) get data at 0, 4 and 8 (the VARCHAR takes 12
        // bytes), indicators at 20, 22 and 24, and a row size of 32.
        const std::size_t size = DataSize(c.type, c.length);
        offset = AlignUp(offset, Alignment(c.type));
        c.dataOffset = static_cast<std::uint32_t>(offset);
        offset += size;
        // rawSize_ adds each data size plus one indicator and ignores padding; the example above
        // gives 4+6+14 = 24.
        layout.rawSize_ += size + sizeof(short);
        layout.columns_.push_back(std::move(c));
    }
    // Indicators are shorts, so their block starts on a short boundary after the last data area.
    offset = AlignUp(offset, alignof(short));
    for (auto& c : layout.columns_) {
        c.nullOffset = static_cast<std::uint32_t>(offset);
        offset += sizeof(short);
    }
    layout.rowSize_ = AlignUp(offset, 8);
    return layout;
}

void RowLayout::Bind(SqlDescriptor& descriptor, char* row) const noexcept {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        XSQLVAR& var = descriptor[static_cast<int>(i)];
        var.sqldata = row + columns_[i].dataOffset;
        var.sqlind = reinterpret_cast<short*>(row + columns_[i].nullOffset);
        var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);  // so the server always writes the indicator
    }
}

}  // namespace zavi::db
