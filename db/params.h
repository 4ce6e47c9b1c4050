#pragma once
// TParam and TParams: the parameter list of a statement, one entry per marker.

#include "date_time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavi::db {

enum class TParamType { Unassigned, Integer, Float, String, DateTime, LargeInt, Boolean };

class TParam {
public:
    using Value = std::variant<std::monostate, std::int32_t, double, std::string, DateTime, std::int64_t, bool>;

    explicit TParam(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const noexcept { return name_; }
    TParamType DataType() const noexcept { return type_; }
    bool IsNull() const noexcept { return std::holds_alternative<std::monostate>(value_); }
    const Value& GetValue() const noexcept { return value_; }

    void SetAsInteger(std::int32_t v) { Set(TParamType::Integer, v); }
    void SetAsFloat(double v) { Set(TParamType::Float, v); }
    void SetAsString(std::string v) { Set(TParamType::String, std::move(v)); }
    void SetAsDateTime(const DateTime& v) { Set(TParamType::DateTime, v); }
    void SetAsLargeInt(std::int64_t v) { Set(TParamType::LargeInt, v); }
    void SetAsBoolean(bool v) { Set(TParamType::Boolean, v); }
    // Keeps the type; the value becomes NULL.
    // NOLINTNEXTLINE(bugprone-exception-escape): setting a variant to monostate cannot throw
    void Clear() noexcept { value_ = std::monostate{}; }

    // Takes over type and value of an entry of the previous list.
    void TakeOver(const TParam& old) {
        type_ = old.type_;
        value_ = old.value_;
    }

private:
    void Set(TParamType type, Value v) {
        type_ = type;
        value_ = std::move(v);
    }

    std::string name_;
    TParamType type_ = TParamType::Unassigned;
    Value value_;
};

class TParams {
public:
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    TParam& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
    const TParam& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    // The first entry of that name, compared without regard to case; null if none.
    TParam* FindParam(std::string_view name) noexcept;
    // A new list for these marker names; an entry whose name matches, ignoring case, one of
    // the old list takes over its type and value.
    void Rebuild(const std::vector<std::string>& names);
    void Clear() noexcept { items_.clear(); }

private:
    std::vector<TParam> items_;
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) noexcept;
// Names of the database are ASCII; this is how they compare without case.
std::string UpperAscii(std::string_view s);

}  // namespace zavi::db
