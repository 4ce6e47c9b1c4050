#pragma once
// A test of the run: a fresh database with the window's components, and a host that records
// the run's messages and shows nothing.

#include "fixture/zavi_database.h"
#include "generation/recording_host.h"

#include "generation/generation_run.h"

namespace zavi::testing {

class RunTest : public ZaviDatabaseTest {
protected:
    explicit RunTest(SchemaOptions options = {}) : ZaviDatabaseTest(std::move(options)) {}

    generation::RunComponents Components() { return {ConZAVI, TransZAVI, TBL_ACADPROD, Qry_Orcament, Qry_Orcaitem}; }

    RecordingHost host_;
};

}  // namespace zavi::testing
