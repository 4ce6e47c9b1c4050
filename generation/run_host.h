#pragma once
// What the window gives the generation run.

#include <cstdint>
#include <string>

namespace zavi::generation {

// How far a run has got.
struct RunProgress {
    int productsRead = 0;
    int itemsWritten = 0;
    int quotesCreated = 0;
    std::int32_t firstQuote = 0;  // numbers of the quotes created, when there are any
    std::int32_t lastQuote = 0;
    bool completed = false;  // the work is committed
};

class RunHost {
public:
    virtual ~RunHost() = default;
    // The text of the customer-code box at this moment.
    virtual std::string CustomerCodeText() = 0;
    // Shows the text in the information dialog and returns once the operator has closed it.
    virtual void ShowInformation(const std::string& text) = 0;
    // Dispatches every pending window event and returns when none is left.
    virtual void ProcessMessages() = 0;
    // Told after every product and once more when the work is committed; cheap to call.
    virtual void Progress(const RunProgress& /*progress*/) {}
};

}  // namespace zavi::generation
