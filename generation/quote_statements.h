#pragma once
// The four statements of quote numbering and quote records: the counter read, the header and
// item inserts, and the counter write-back, each issued exactly as ZAVI expects them.

#include "db/dataset.h"
#include "db/ib_query.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zavi::generation {

inline constexpr const char* kQuoteObservation = "ORÇAMENTO AUTOMATICO PARA FAZER VENDA DO ESTOQUE";

// Statement 1, opened on `query`: MST_PROX of the "ORC" counter row, or nothing when the row
// is missing.
std::optional<std::int32_t> ReadQuoteCounter(db::TIBQuery& query);

// Statement 2: the header of quote `number`. The customer code is converted from
// `customerCodeText` now (EConvertError if it is not an integer), and today's date read now.
void InsertQuoteHeader(db::TIBQuery& query, std::int32_t number, std::string_view customerCodeText);

// Statement 3: the item at `position` of quote `number` for the current row of `product`.
void InsertQuoteItem(db::TIBQuery& query, std::int32_t number, std::int32_t position, db::TDataSet& product,
                     std::string_view customerCodeText);

// Statement 4: the counter row set to `lastNumber`.
void WriteQuoteCounter(db::TIBQuery& query, std::int32_t lastNumber);

}  // namespace zavi::generation
