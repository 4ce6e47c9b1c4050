/*
 * Checks ParseParameterMarkers, which replaces each :NAME marker outside string literals, quoted
 * identifiers and comments with ? and lists the names in order. It also checks TParams::Rebuild,
 * which remakes the parameter list from new names while carrying values over.
 */
#include "db/parameter_markers.h"
#include "db/params.h"

#include <gtest/gtest.h>

namespace zavi::db {
namespace {

struct MarkerCase {
    const char* text;
    const char* serverText;
    std::vector<std::string> names;
};

class ParameterMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(ParameterMarkerTest, FindsMarkersOutsideLiterals) {
    const MarkedStatement m = ParseParameterMarkers(GetParam().text);
    EXPECT_EQ(m.serverText, GetParam().serverText);
    EXPECT_EQ(m.names, GetParam().names);
}

// A colon not followed directly by a name stays as written, as in ": B" and a trailing ":".
// Repeated names are kept, so ":A,:a,:A" gives three markers and three names. '' inside a literal
// does not end it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterMarkerTest,
    ::testing::Values(
        MarkerCase{"VALUES (:CODIGO,:CLIENTE)\r\n", "VALUES (?,?)\r\n", {"CODIGO", "CLIENTE"}},
        MarkerCase{"MST_PROX=:xCODIGO\r\nWhere", "MST_PROX=?\r\nWhere", {"xCODIGO"}},
        MarkerCase{"a = :A$1_b)", "a = ?)", {"A$1_b"}},
        MarkerCase{"Where MST_CADS = 'ORC'", "Where MST_CADS = 'ORC'", {}},
        MarkerCase{"x = ':NOT' and y = :YES", "x = ':NOT' and y = ?", {"YES"}},
        MarkerCase{"x = 'it''s :no' || :Y", "x = 'it''s :no' || ?", {"Y"}},
        MarkerCase{"select \":Q\" from t where a=:A", "select \":Q\" from t where a=?", {"A"}},
        MarkerCase{"a = :A -- :COMMENT\r\nb = :B", "a = ? -- :COMMENT\r\nb = ?", {"A", "B"}},
        MarkerCase{"a /* :C */ = :A", "a /* :C */ = ?", {"A"}},
        MarkerCase{"a = : B, c = :", "a = : B, c = :", {}},
        MarkerCase{":A,:a,:A", "?,?,?", {"A", "a", "A"}}));

TEST(ParamListTest, RebuildTakesOverTypeAndValueByNameIgnoringCase) {
    TParams params;
    params.Rebuild({"CODIGO", "NOME"});
    params.FindParam("codigo")->SetAsInteger(5);
    params.FindParam("NOME")->SetAsString("x");
    // Codigo matches CODIGO without regard to case, so it keeps the integer 5 under its new
    // spelling. OUTRO is new, unassigned and null, and NOME is dropped.
    params.Rebuild({"Codigo", "OUTRO"});
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0].Name(), "Codigo");
    EXPECT_EQ(params[0].DataType(), TParamType::Integer);
    EXPECT_EQ(std::get<std::int32_t>(params[0].GetValue()), 5);
    EXPECT_EQ(params[1].DataType(), TParamType::Unassigned);
    EXPECT_TRUE(params[1].IsNull());
    EXPECT_EQ(params.FindParam("NOME"), nullptr);
}

}  // namespace
}  // namespace zavi::db
