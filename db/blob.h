#pragma once
// Reading and writing a whole blob in a transaction.

#include <ibase.h>

#include <string>
#include <string_view>

namespace zavi::db {

class TIBDatabase;
class TIBTransaction;

std::string ReadBlob(TIBDatabase& database, TIBTransaction& transaction, const ISC_QUAD& id);
ISC_QUAD WriteBlob(TIBDatabase& database, TIBTransaction& transaction, std::string_view content);

}  // namespace zavi::db
