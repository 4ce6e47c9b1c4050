#pragma once
// The Firebird client library, loaded at run time, as one table of the isc_* entry points
// that the data-access layer calls. Nothing outside db/ calls the library directly.

#include <ibase.h>

#include <memory>
#include <string>

namespace zavi::db {

struct ClientLibrary {
    // Loads the library that ServerType selects ("IBServer"); the same library serves every
    // later call. Throws EIBClientError "InterBase library %s not found in the path. ...".
    static std::shared_ptr<const ClientLibrary> ForServerType(const std::string& serverType);

    // Loads the library from this file name (a bare name is looked up the usual way).
    static std::shared_ptr<const ClientLibrary> Load(const std::string& fileName);

    // The file name ServerType selects on this platform.
    static std::string LibraryNameFor(const std::string& serverType);

    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    std::string fileName;

    decltype(&::isc_attach_database) isc_attach_database = nullptr;
    decltype(&::isc_detach_database) isc_detach_database = nullptr;
    decltype(&::isc_database_info) isc_database_info = nullptr;
    decltype(&::isc_start_multiple) isc_start_multiple = nullptr;
    decltype(&::isc_commit_retaining) isc_commit_retaining = nullptr;
    decltype(&::isc_commit_transaction) isc_commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) isc_rollback_transaction = nullptr;
    decltype(&::isc_rollback_retaining) isc_rollback_retaining = nullptr;
    decltype(&::isc_dsql_allocate_statement) isc_dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) isc_dsql_prepare = nullptr;
    decltype(&::isc_dsql_describe) isc_dsql_describe = nullptr;
    decltype(&::isc_dsql_describe_bind) isc_dsql_describe_bind = nullptr;
    decltype(&::isc_dsql_sql_info) isc_dsql_sql_info = nullptr;
    decltype(&::isc_dsql_execute) isc_dsql_execute = nullptr;
    decltype(&::isc_dsql_execute2) isc_dsql_execute2 = nullptr;
    decltype(&::isc_dsql_execute_immediate) isc_dsql_execute_immediate = nullptr;
    decltype(&::isc_dsql_fetch) isc_dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) isc_dsql_free_statement = nullptr;
    decltype(&::isc_open_blob2) isc_open_blob2 = nullptr;
    decltype(&::isc_create_blob2) isc_create_blob2 = nullptr;
    decltype(&::isc_get_segment) isc_get_segment = nullptr;
    decltype(&::isc_put_segment) isc_put_segment = nullptr;
    decltype(&::isc_close_blob) isc_close_blob = nullptr;
    decltype(&::isc_cancel_blob) isc_cancel_blob = nullptr;
    decltype(&::isc_sqlcode) isc_sqlcode = nullptr;
    decltype(&::fb_interpret) fb_interpret = nullptr;
    decltype(&::isc_vax_integer) isc_vax_integer = nullptr;
    decltype(&::isc_get_client_version) isc_get_client_version = nullptr;

private:
    ClientLibrary() = default;
    void* module_ = nullptr;
};

}  // namespace zavi::db
