#pragma once
// TStrings: an ordered list of text lines whose owner is told of every change.

#include <functional>
#include <string>
#include <vector>

namespace zavi::db {

class TStrings {
public:
    void Add(std::string line);
    void Clear();
    void Assign(std::vector<std::string> lines);
    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Lines() const noexcept { return lines_; }
    // Every line followed by CR LF, the last one included.
    std::string Text() const;

    void OnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void Changed() {
        if (onChange_) onChange_();
    }
    std::vector<std::string> lines_;
    std::function<void()> onChange_;
};

}  // namespace zavi::db
