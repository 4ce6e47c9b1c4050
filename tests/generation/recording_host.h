#pragma once
// A run host without a window: it records the messages and lets a test act while the run
// processes events.

#include "generation/run_host.h"

#include <functional>
#include <string>
#include <vector>

namespace zavi::testing {

class RecordingHost : public generation::RunHost {
public:
    std::string customerCode = "57";
    std::vector<std::string> messages;
    int eventsProcessed = 0;
    std::function<void(int)> whileProcessing;  // called with the count so far

    std::string CustomerCodeText() override { return customerCode; }
    void ShowInformation(const std::string& text) override { messages.push_back(text); }
    void ProcessMessages() override {
        ++eventsProcessed;
        if (whileProcessing) whileProcessing(eventsProcessed);
    }
};

}  // namespace zavi::testing
