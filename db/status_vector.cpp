#include "status_vector.h"

#include "exceptions.h"
#include "text_codec.h"

#include <algorithm>
#include <array>

namespace zavi::db {

namespace {

// Error codes that mean the attachment is gone: the network link broke (reading or writing
// the connection), the connection was lost, or the server or an administrator ended it.
constexpr std::array<ISC_STATUS, 4> kLostConnectionCodes = {
    335544741L,  // isc_lost_db_connection
    335544726L,  // isc_net_read_err
    335544727L,  // isc_net_write_err
    335544856L,  // isc_att_shutdown
};

// Number of vector slots an argument of this kind occupies after its kind word.
int ArgumentWidth(ISC_STATUS kind) {
    switch (kind) {
        case isc_arg_cstring:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

void StatusVector::Clear() noexcept { std::fill(std::begin(status_), std::end(status_), 0); }

bool StatusVector::Holds(ISC_STATUS code) const noexcept {
    if (!Failed()) return false;
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status_[i] != isc_arg_end;) {
        const ISC_STATUS kind = status_[i];
        if (kind == isc_arg_gds && status_[i + 1] == code) return true;
        i += 1 + ArgumentWidth(kind);
    }
    return false;
}

bool StatusVector::IsLostConnection() const noexcept {
    return std::any_of(kLostConnectionCodes.begin(), kLostConnectionCodes.end(),
                       [this](ISC_STATUS code) { return Holds(code); });
}

std::string StatusVector::Render(const ClientLibrary& lib) const {
    std::string message;
    const ISC_STATUS* cursor = status_;
    char line[1024];
    while (lib.fb_interpret(line, sizeof line, &cursor) > 0) {
        const std::string text = Windows1252Codec().Decode(line);
        if (!message.empty() && message.back() != '\n') message += "\r\n";
        message += text;
    }
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message;
}

void StatusVector::Raise(const ClientLibrary& lib) const {
    const auto sqlCode = static_cast<std::int32_t>(lib.isc_sqlcode(status_));
    std::string message = Render(lib);
    if (sqlCode == -551) throw EIBInterBaseRoleError(std::move(message), sqlCode, FirstErrorCode());
    throw EIBInterBaseError(std::move(message), sqlCode, FirstErrorCode());
}

}  // namespace zavi::db
