#include "generation_run.h"

#include "db/conversions.h"
#include "generation/quote_statements.h"

namespace zavi::generation {

namespace {

// Marks where the run's writes begin, so that a failed run can take all of them back while
// changes made before it (the grid's) stay pending.
constexpr const char* kRunSavepoint = "ZAVI_GERAR_ORCAMENTOS";

class Reentry {
public:
    explicit Reentry(bool& flag) : flag_(flag) { flag_ = true; }
    ~Reentry() { flag_ = false; }
    Reentry(const Reentry&) = delete;
    Reentry& operator=(const Reentry&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool GenerationRun::Execute() {
    if (running_) return false;
    Reentry guard(running_);
    Run();
    return true;
}

void GenerationRun::Run() {
    // 1. Connect (nothing happens when already connected).
    c_.ConZAVI.SetConnected(true);
    if (!c_.ConZAVI.Connected()) return host_.ShowInformation(kMessageConnectionFailed);

    // 2. The one long transaction, kept open by the last run's commit-retaining.
    if (!c_.TransZAVI.Active()) c_.TransZAVI.StartTransaction();

    // 3. Read the product table afresh.
    c_.TBL_ACADPROD.Close();
    c_.TBL_ACADPROD.Open();
    if (!c_.TBL_ACADPROD.Active()) return host_.ShowInformation(kMessageTableNotOpen);

    // 4. The customer code must be an integer; the value itself is taken anew at each insert.
    if (!db::TryStrToInt(host_.CustomerCodeText())) return host_.ShowInformation(kMessageInvalidCustomer);

    // 5. The quote counter.
    const std::optional<std::int32_t> counter = ReadQuoteCounter(c_.Qry_Orcament);
    if (!counter) return host_.ShowInformation(kMessageCounterMissing);
    std::int32_t quoteNumber = *counter;
    std::int32_t itemPosition = 200;  // makes the first qualifying product open the first quote

    RunProgress progress;
    c_.TransZAVI.Savepoint(kRunSavepoint);
    try {
        // 6. The walk.
        db::TIBTable& products = c_.TBL_ACADPROD;
        for (products.First(); !products.Eof();) {
            const bool hidden = products.FieldByName("FLAG_OCULTAR").AsString() == "S";
            if (!hidden && products.FieldByName("SALDO_ATU").AsFloat() > 0) {
                ++itemPosition;
                if (itemPosition > 100) {
                    itemPosition = 1;
                    ++quoteNumber;
                    InsertQuoteHeader(c_.Qry_Orcament, quoteNumber, host_.CustomerCodeText());
                    if (progress.quotesCreated++ == 0) progress.firstQuote = quoteNumber;
                    progress.lastQuote = quoteNumber;
                }
                InsertQuoteItem(c_.Qry_Orcaitem, quoteNumber, itemPosition, products, host_.CustomerCodeText());
                ++progress.itemsWritten;
            }
            ++progress.productsRead;
            host_.Progress(progress);
            host_.ProcessMessages();
            products.Next();
        }

        // 7. The counter now names the last quote created.
        WriteQuoteCounter(c_.Qry_Orcament, quoteNumber);
    } catch (...) {
        if (c_.ConZAVI.Connected() && c_.TransZAVI.Active()) {
            try {
                c_.TransZAVI.RollbackToSavepoint(kRunSavepoint);
                c_.TransZAVI.ReleaseSavepoint(kRunSavepoint);
            } catch (...) {
                // The run's own error is the one to report.
            }
        }
        throw;
    }

    // 8. Commit, keeping the transaction for the next run; the savepoint goes with it.
    if (c_.TransZAVI.Active()) c_.TransZAVI.CommitRetaining();
    progress.completed = true;
    host_.Progress(progress);

    // 9.
    host_.ShowInformation(kMessageDone);
}

}  // namespace zavi::generation
