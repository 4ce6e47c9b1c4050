#pragma once
// The generation run: the whole job of the button. Every product that is not hidden and has
// stock becomes an item of an automatic quote for the customer; quotes hold at most 100 items
// and are numbered from the ZAVI quote counter.

#include "db/ib_database.h"
#include "db/ib_query.h"
#include "db/ib_table.h"
#include "db/ib_transaction.h"
#include "generation/run_host.h"

namespace zavi::generation {

inline constexpr const char* kMessageConnectionFailed = "ERRO AO CONECTAR O BANCO DE DADOS";
inline constexpr const char* kMessageTableNotOpen = "ERRO AO ABRIR TABELA ACADPROD";
inline constexpr const char* kMessageInvalidCustomer = "CÓDIGO INVALIDO NO CAMPO CÓDIGO DO CLIENTE";
inline constexpr const char* kMessageCounterMissing = "ERRO AO ler registro ACADMES";
inline constexpr const char* kMessageDone = "Ok";

// The window's components the run works with.
struct RunComponents {
    db::TIBDatabase& ConZAVI;
    db::TIBTransaction& TransZAVI;
    db::TIBTable& TBL_ACADPROD;
    db::TIBQuery& Qry_Orcament;
    db::TIBQuery& Qry_Orcaitem;
};

class GenerationRun {
public:
    GenerationRun(RunComponents components, RunHost& host) : c_(components), host_(host) {}

    // BitBtn1Click. Runs to the end or to an error; an error leaves nothing of the run in the
    // database and goes on to the caller. A start while a run is in progress is ignored and
    // returns false.
    bool Execute();
    bool Running() const noexcept { return running_; }

private:
    void Run();

    RunComponents c_;
    RunHost& host_;
    bool running_ = false;
};

}  // namespace zavi::generation
