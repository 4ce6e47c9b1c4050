// Column buffers as the client library fills them: a result description (types, lengths,
// scales, character sets) and a row's bytes, both from the input, read through every TField
// read. A read may refuse with EConvertError; it may not crash, read outside the row or
// disagree with the other reads of the same value.

#include "fixture/row_buffer_dataset.h"

#include "db/exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using zavi::testing::BufferColumn;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::size_t Left() const { return size_ - pos_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A column the server could describe: fixed types with their own length, numerics with the
// scales their precision allows, text of any length and character set.
BufferColumn ColumnFrom(Input& in) {
    const std::uint8_t kind = in.Byte();
    const std::uint8_t a = in.Byte();
    const std::uint8_t b = in.Byte();
    static const short kCharacterSets[] = {0, 1, 2, 3, 4, 21, 53};
    const short charset = kCharacterSets[b % 7];
    switch (kind % 12) {
        case 0: return {SQL_TEXT, static_cast<short>(a % 80), 0, charset};
        case 1: return {SQL_VARYING, static_cast<short>(a % 80), 0, charset};
        case 2: return {SQL_SHORT, 2, static_cast<short>(-(a % 5)), 0};
        case 3: return {SQL_LONG, 4, static_cast<short>(-(a % 10)), 0};
        case 4: return {SQL_INT64, 8, static_cast<short>(-(a % 19)), 0};
        case 5: return {SQL_FLOAT, 4, 0, 0};
        case 6: return {SQL_DOUBLE, 8, static_cast<short>(-(a % 3)), 0};  // dialect 1 keeps NUMERIC's scale
        case 7: return {SQL_TYPE_DATE, 4, 0, 0};
        case 8: return {SQL_TYPE_TIME, 4, 0, 0};
        case 9: return {SQL_TIMESTAMP, 8, 0, 0};
        case 10: return {SQL_BOOLEAN, 1, 0, 0};
        default: return {SQL_BLOB, 8, 0, static_cast<short>(a % 2)};
    }
}

template <typename Read>
auto Try(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const zavi::db::EConvertError&) {
        return std::nullopt;
    }
}

#define Check(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "column %d: check failed: %s\n", i, #condition);         \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    std::vector<BufferColumn> columns(1 + in.Byte() % 6);
    for (auto& c : columns) c = ColumnFrom(in);
    zavi::testing::RowBufferDataSet set(columns);
    const std::size_t fill = std::min(set.RowSize(), in.Left());
    std::memcpy(set.Row(), in.Here(), fill);

    for (int i = 0; i < set.FieldCount(); ++i) {
        const zavi::db::TField& field = set.Fields(i);
        const auto& column = field.Column();
        (void)field.DataType();
        (void)field.Size();
        const auto integer = Try([&] { return field.AsInteger(); });
        const auto large = Try([&] { return field.AsLargeInt(); });
        const auto real = Try([&] { return field.AsFloat(); });
        const auto text = Try([&] { return field.AsString(); });
        const auto bytes = Try([&] { return field.AsBytes(); });
        const auto boolean = Try([&] { return field.AsBoolean(); });
        const auto moment = Try([&] { return field.AsDateTime(); });

        if (field.IsNull()) {
            Check(integer == 0 && large == 0 && real == 0.0 && text == std::string() && bytes == std::string());
            continue;
        }
        Check(bytes.has_value());
        if (column.IsText()) {
            Check(text.has_value());
            Check(bytes->size() <= static_cast<std::size_t>(column.length));
        }
        // Text reads its integer by the customer-code rules ("$1F", leading blanks), its large
        // integer by plain decimal; only numbers must agree.
        if (integer && !column.IsText() && column.type != SQL_BLOB) Check(large == *integer);
        const bool integral = column.type == SQL_SHORT || column.type == SQL_LONG || column.type == SQL_INT64;
        if (integral) {
            Check(text && large && real);
            if (column.scale == 0) Check(*text == std::to_string(*large));
            // The scaled value, its text and its double agree.
            const double parsed = std::strtod(text->c_str(), nullptr);
            Check(std::fabs(parsed - *real) <= std::fabs(parsed) * 1e-15);
            Check(std::fabs(static_cast<double>(*large) - parsed) <= 0.5 + std::fabs(parsed) * 1e-15);
        }
        if (column.type == SQL_TIMESTAMP) Check(moment && text == moment->ToString());
        if (column.type == SQL_TYPE_DATE) Check(moment && text == moment->ToString().substr(0, 10));
        (void)boolean;
    }
    return 0;
}
