#pragma once
// The connection and transaction parameter blocks built from the components' Params lines.

#include <string>
#include <vector>

namespace zavi::db {

struct DatabaseParameterBlock {
    std::string bytes;
    std::string characterSet = "NONE";  // from an lc_ctype line
};

// Version byte 1, then one item per non-blank "name=value" line in order: the name before the
// first "=", trimmed, compared without case, with a leading "isc_dpb_" ignored. Text values are
// converted to the connection's character set.
DatabaseParameterBlock BuildDatabaseParameterBlock(const std::vector<std::string>& params);

// Version byte 3, then one item per non-blank line in order, the name compared without case
// and with a leading "isc_tpb_" ignored.
std::string BuildTransactionParameterBlock(const std::vector<std::string>& params);

}  // namespace zavi::db
