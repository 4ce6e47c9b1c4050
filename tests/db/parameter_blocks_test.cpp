/*
 * Checks the byte blocks built from name=value lines for attaching and from option names for
 * starting a transaction. Names are matched without case, after trimming, with or without the
 * isc_dpb_ or isc_tpb_ prefix. Blank lines are skipped and unknown names raise EIBClientError.
 */
#include "db/exceptions.h"
#include "db/parameter_blocks.h"

#include <gtest/gtest.h>

namespace zavi::db {
namespace {

// Each integer becomes one char, so expected blocks can be written as small numbers mixed with
// text.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(DatabaseParameterBlockTest, HoldsUserAndPasswordAsTextItems) {
    const auto dpb = BuildDatabaseParameterBlock({"user_name=SYSDBA", "password=masterkey"});
    EXPECT_EQ(dpb.bytes, Bytes({1, 28, 6}) + "SYSDBA" + Bytes({29, 9}) + "masterkey");
    // With no lc_ctype line, the block reports NONE as its character set.
    EXPECT_EQ(dpb.characterSet, "NONE");
}

TEST(DatabaseParameterBlockTest, NamesAreTrimmedCaseInsensitiveAndMayCarryThePrefix) {
    // Blank and all-space lines add nothing to the block.
    const auto dpb = BuildDatabaseParameterBlock({"", "  USER_NAME =SYSDBA", "   ", "isc_dpb_Password= pa ss"});
    // The value is taken as written after "=": the blanks stay.
    EXPECT_EQ(dpb.bytes, Bytes({1, 28, 6}) + "SYSDBA" + Bytes({29, 6}) + " pa ss");
}

TEST(DatabaseParameterBlockTest, EmptyPasswordIsAnEmptyTextItem) {
    EXPECT_EQ(BuildDatabaseParameterBlock({"user_name=SYSDBA", "password="}).bytes,
              Bytes({1, 28, 6}) + "SYSDBA" + Bytes({29, 0}));
}

TEST(DatabaseParameterBlockTest, CharacterSetLineSetsTheEncodingOfTheTextItems) {
    const auto dpb = BuildDatabaseParameterBlock({"lc_ctype=UTF8", "password=\xC3\x87"});
    EXPECT_EQ(dpb.characterSet, "UTF8");
    // With lc_ctype=UTF8, the password bytes go out as given, two bytes for Ç.
    EXPECT_EQ(dpb.bytes, Bytes({1, 48, 4}) + "UTF8" + Bytes({29, 2, 0xC3, 0x87}));
    const auto ansi = BuildDatabaseParameterBlock({"password=\xC3\x87"});
    // Without lc_ctype, the two UTF-8 bytes of Ç go out as a single byte.
    EXPECT_EQ(ansi.bytes, Bytes({1, 29, 1, 0xC7}));
}

TEST(DatabaseParameterBlockTest, UnknownNameIsRefused) {
    try {
        BuildDatabaseParameterBlock({"user_name=SYSDBA", "colour=red"});
        FAIL();
    } catch (const EIBClientError& e) {
        // The message names the unknown item with the isc_dpb_ prefix added.
        EXPECT_EQ(e.Message(), "DPB Constant (isc_dpb_colour) is unknown");
    }
}

TEST(TransactionParameterBlockTest, HoldsTheReadCommittedNoWaitItems) {
    EXPECT_EQ(BuildTransactionParameterBlock({"read_committed", "rec_version", "nowait"}), Bytes({3, 15, 17, 7}));
    EXPECT_EQ(BuildTransactionParameterBlock({"ISC_TPB_READ_COMMITTED", "", " Rec_Version ", "isc_tpb_nowait"}),
              Bytes({3, 15, 17, 7}));
    // An empty option list still gives a non-empty block.
    EXPECT_EQ(BuildTransactionParameterBlock({}), Bytes({3}));
    EXPECT_THROW(BuildTransactionParameterBlock({"read_sometimes"}), EIBClientError);
}

}  // namespace
}  // namespace zavi::db
