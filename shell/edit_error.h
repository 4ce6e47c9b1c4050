#pragma once
// EDBEditError: a value typed into a data-aware control that its field cannot hold. It is
// shown to the operator in a plain message box with its own text; nothing is reported.

#include "db/exceptions.h"

namespace zavi::shell {

class EDBEditError : public db::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDBEditError"; }
};

}  // namespace zavi::shell
