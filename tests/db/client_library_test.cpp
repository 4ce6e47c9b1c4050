/*
 * Checks that setting the server type loads the client library named in the test and resolves its
 * entry points. It also checks that a library that cannot be loaded, when the load runs inside
 * ReadProperty, becomes an EReadError naming the component, the property and the library file.
 */
#include "db/client_library.h"
#include "db/exceptions.h"
#include "db/ib_database.h"

#include <gtest/gtest.h>

namespace zavi::db {
namespace {

TEST(ClientLibraryTest, ServerTypeLoadsTheFirebirdClient) {
    TIBDatabase database("ConZAVI");
    database.SetServerType("IBServer");
    EXPECT_EQ(database.Library().fileName, "libfbclient.so.2");
    EXPECT_NE(database.Library().isc_attach_database, nullptr);
}

TEST(ClientLibraryTest, MissingLibraryIsAReadErrorNamingComponentPropertyAndLibrary) {
    try {
        // ReadProperty wraps the load, so the error text gets the "Error reading
        // ConZAVI.ServerType: " prefix in front of the library's own not-found message.
        ReadProperty("ConZAVI", "ServerType", [] { ClientLibrary::Load("libfbclient-not-installed.so.2"); });
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(),
                  "Error reading ConZAVI.ServerType: InterBase library libfbclient-not-installed.so.2 not found in "
                  "the path. Please install InterBase to use this functionality");
    }
}

}  // namespace
}  // namespace zavi::db
