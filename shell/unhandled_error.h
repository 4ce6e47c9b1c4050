#pragma once
// The application's handling of errors that no code of the system handles.

#include <exception>
#include <functional>
#include <string>

namespace zavi::shell {

// Reports the error (the crash reporter's box, or a plain message box for the classes it shows
// so). Returns once the operator has decided; must not throw.
using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;

void SetUnhandledErrorHandler(UnhandledErrorHandler handler);
void ReportUnhandledError(std::exception_ptr error) noexcept;
// Reports later, from the event loop: for errors met where a dialog must not open at once
// (a cell editor being committed, a selection being changed).
void ReportUnhandledErrorLater(std::exception_ptr error);

// The class name and message of an error, for boxes and reports.
struct ErrorDescription {
    std::string className;
    std::string message;
};
ErrorDescription Describe(std::exception_ptr error);

}  // namespace zavi::shell
