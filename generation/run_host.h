#pragma once
// What the window gives the generation run.

#include <string>

namespace zavi::generation {

class RunHost {
public:
    virtual ~RunHost() = default;
    // The text of the customer-code box at this moment.
    virtual std::string CustomerCodeText() = 0;
    // Shows the text in the information dialog and returns once the operator has closed it.
    virtual void ShowInformation(const std::string& text) = 0;
    // Dispatches every pending window event and returns when none is left.
    virtual void ProcessMessages() = 0;
};

}  // namespace zavi::generation
