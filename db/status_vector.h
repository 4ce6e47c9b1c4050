#pragma once
// A status vector of the client library and the one place where a failed status becomes an
// exception.

#include "client_library.h"

#include <cstdint>
#include <string>

namespace zavi::db {

class StatusVector {
public:
    StatusVector() = default;

    ISC_STATUS* get() noexcept { return status_; }
    const ISC_STATUS* get() const noexcept { return status_; }
    operator ISC_STATUS*() noexcept { return status_; }

    void Clear() noexcept;
    bool Failed() const noexcept { return status_[0] == 1 && status_[1] != 0; }
    std::int32_t FirstErrorCode() const noexcept {
        return Failed() ? static_cast<std::int32_t>(status_[1]) : 0;
    }
    // True when any error code of the vector (not only the first) is `code`.
    bool Holds(ISC_STATUS code) const noexcept;
    // The status says that an established connection is gone.
    bool IsLostConnection() const noexcept;

    // The status rendered line by line by the client library, joined by CR LF, with one final
    // full stop removed.
    std::string Render(const ClientLibrary& lib) const;

    // Throws EIBInterBaseError (EIBInterBaseRoleError for SQL code -551) for a failed status.
    [[noreturn]] void Raise(const ClientLibrary& lib) const;

private:
    ISC_STATUS_ARRAY status_{};
};

}  // namespace zavi::db
