/*
 * Builds and runs the statements that read and advance the quote counter and insert quote headers
 * and items, each on a query component the caller supplies. Each function first replaces the
 * query's SQL text through SetText, so one component can carry different statements in turn. The
 * generation run calls ReadQuoteCounter once, InsertQuoteHeader each time it opens a new quote,
 * InsertQuoteItem for each qualifying product, and WriteQuoteCounter once after the walk, all
 * inside the same transaction.
 */
#include "quote_statements.h"

#include "db/conversions.h"
#include "db/date_time.h"

#include <initializer_list>

namespace zavi::generation {

namespace {

// Close, clear, and add the lines in order: the parameter list is derived afresh.
void SetText(db::TIBQuery& query, std::initializer_list<const char*> lines) {
    query.Close();
    query.SQL().Clear();
    for (const char* line : lines) query.SQL().Add(line);
}

}  // namespace

std::optional<std::int32_t> ReadQuoteCounter(db::TIBQuery& query) {
    SetText(query, {"select * from ACADMEST", "Where MST_CADS = 'ORC'"});
    query.Open();
    // No row with MST_CADS 'ORC' gives nothing, which the run reports as a missing counter before
    // it writes anything.
    if (query.IsEmpty()) return std::nullopt;
    // The value comes from the row the query stands on after Open; it is the last number already
    // used, since the run increments it before opening each quote.
    return query.FieldByName("MST_PROX").AsInteger();
}

void InsertQuoteHeader(db::TIBQuery& query, std::int32_t number, std::string_view customerCodeText) {
    SetText(query, {
        "INSERT INTO ORCAMENT (CODIGO,CLIENTE,DATA_ORCAMENTO,VENDEDOR,VLR_BRUTO,",
        "VLR_DESCONTO,OBSERVACAO,FUNILARIA,PINTURA,MONTAGEM,OUTROS_SERVICOS,",
        "STATUS,USUARIO)",
        "VALUES (:CODIGO,:CLIENTE,:DATA_ORCAMENTO,:VENDEDOR,:VLR_BRUTO,",
        ":VLR_DESCONTO,:OBSERVACAO,:FUNILARIA,:PINTURA,:MONTAGEM,:OUTROS_SERVICOS,",
        ":STATUS,:USUARIO)",
    });
    query.ParamByName("CODIGO").SetAsInteger(number);
    // The customer text is converted again at each insert, because the operator can edit the box
    // while the run dispatches window events; if it is no longer an integer, the conversion error
    // ends the run and the run's writes are rolled back.
    query.ParamByName("CLIENTE").SetAsInteger(db::StrToInt(customerCodeText));
    // The date is read at each insert, so a run that crosses midnight dates its later quotes with
    // the next day.
    query.ParamByName("DATA_ORCAMENTO").SetAsDateTime(db::Today());
    query.ParamByName("VENDEDOR").SetAsInteger(1);
    query.ParamByName("VLR_BRUTO").SetAsFloat(100.0);
    query.ParamByName("VLR_DESCONTO").SetAsFloat(0.0);
    query.ParamByName("OBSERVACAO").SetAsString(kQuoteObservation);
    query.ParamByName("FUNILARIA").SetAsFloat(0.0);
    query.ParamByName("PINTURA").SetAsFloat(0.0);
    query.ParamByName("MONTAGEM").SetAsFloat(0.0);
    query.ParamByName("OUTROS_SERVICOS").SetAsFloat(0.0);
    query.ParamByName("STATUS").SetAsString("N");
    query.ParamByName("USUARIO").SetAsString("MESTRE");
    query.ExecSQL();
}

void InsertQuoteItem(db::TIBQuery& query, std::int32_t number, std::int32_t position, db::TDataSet& product,
                     std::string_view customerCodeText) {
    SetText(query, {
        "INSERT INTO ORCAITEM (CODIGO_ORCAMENTO,SEQ_PRODUTO,COD_PRODUTO,",
        "UNIDADE,COD_CLIENTE,QUANTIDADE,VLR_UNITARIO,VLR_TOTAL,VLR_TOTPRODUTO,",
        "PERC_ICMS,VLR_ICMS,PERC_DESC,VLR_DESC,PERC_IPI,VLR_IPI,",
        "DT_NOTA,TIPO_PRODUTO,VENDEDOR,ESTOQUE_BAIXADO)",
        "VALUES (:CODIGO_ORCAMENTO,:SEQ_PRODUTO,:COD_PRODUTO,",
        ":UNIDADE,:COD_CLIENTE,:QUANTIDADE,:VLR_UNITARIO,:VLR_TOTAL,:VLR_TOTPRODUTO,",
        ":PERC_ICMS,:VLR_ICMS,:PERC_DESC,:VLR_DESC,:PERC_IPI,:VLR_IPI,",
        ":DT_NOTA,:TIPO_PRODUTO,:VENDEDOR,:ESTOQUE_BAIXADO)",
    });
    // Both values come from the product's current row, so the caller must not move the dataset
    // until this returns.
    const double balance = product.FieldByName("SALDO_ATU").AsFloat();
    const double price = product.FieldByName("PRECOVENDA_TELA").AsFloat();
    // For example, a balance of 3.5 at a price of 10.0 gives 35.0.
    const double total = balance * price;  // no rounding: bound exactly as computed
    query.ParamByName("CODIGO_ORCAMENTO").SetAsInteger(number);
    query.ParamByName("SEQ_PRODUTO").SetAsInteger(position);
    query.ParamByName("COD_PRODUTO").SetAsInteger(product.FieldByName("CODIGO").AsInteger());
    query.ParamByName("UNIDADE").SetAsString(product.FieldByName("UNIDADE").AsString());
    query.ParamByName("COD_CLIENTE").SetAsInteger(db::StrToInt(customerCodeText));
    // The quantity quoted is the whole stock balance of the product.
    query.ParamByName("QUANTIDADE").SetAsFloat(balance);
    query.ParamByName("VLR_UNITARIO").SetAsFloat(price);
    query.ParamByName("VLR_TOTAL").SetAsFloat(total);
    // Both totals take the same value because every discount and tax is bound as zero.
    query.ParamByName("VLR_TOTPRODUTO").SetAsFloat(total);
    query.ParamByName("PERC_ICMS").SetAsFloat(0.0);
    query.ParamByName("VLR_ICMS").SetAsFloat(0.0);
    query.ParamByName("PERC_DESC").SetAsFloat(0.0);
    query.ParamByName("VLR_DESC").SetAsFloat(0.0);
    query.ParamByName("PERC_IPI").SetAsFloat(0.0);
    query.ParamByName("VLR_IPI").SetAsFloat(0.0);
    query.ParamByName("DT_NOTA").SetAsDateTime(db::Today());
    query.ParamByName("TIPO_PRODUTO").SetAsString(product.FieldByName("TIPO_PRODUTO").AsString());
    query.ParamByName("VENDEDOR").SetAsInteger(1);
    query.ParamByName("ESTOQUE_BAIXADO").SetAsString("N");
    query.ExecSQL();
}

void WriteQuoteCounter(db::TIBQuery& query, std::int32_t lastNumber) {
    // For example, a counter of 500 with three quotes created (501 to 503) is written back as 503,
    // so the next run starts at 504; a run that creates no quote writes back the value it read.
    SetText(query, {"Update ACADMEST Set", "MST_PROX=:xCODIGO", "Where MST_CADS = 'ORC'"});
    query.ParamByName("xcodigo").SetAsInteger(lastNumber);
    query.ExecSQL();
}

}  // namespace zavi::generation
