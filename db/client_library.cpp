/*
 * Loads the client library with dlopen, binds each entry point by name into the table, and caches
 * one instance per file name for the life of the process. Callers go through ForServerType, which
 * picks the platform's file name and loads it at most once under a lock.
 */
#include "client_library.h"

#include "exceptions.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace zavi::db {

namespace {

template <typename Fn>
void Bind(void* module, Fn& target, const char* symbol, bool& complete) {
    // After any missing symbol, complete stays false, yet every later field is still assigned.
    target = reinterpret_cast<Fn>(::dlsym(module, symbol));
    complete = complete && target != nullptr;
}

}  // namespace

// serverType is ignored; only the platform decides the name.
std::string ClientLibrary::LibraryNameFor(const std::string& serverType) {
    (void)serverType;  // "IBServer" is the only server type this build knows
#ifdef _WIN32
    return "gds32.dll";
#else
    return "libfbclient.so.2";
#endif
}

std::shared_ptr<const ClientLibrary> ClientLibrary::ForServerType(const std::string& serverType) {
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const ClientLibrary>> loaded;
    std::lock_guard lock(guard);
    const std::string name = LibraryNameFor(serverType);
    // A failed Load throws before the slot is filled, leaving it empty so a later call tries
    // again.
    auto& slot = loaded[name];
    if (!slot) slot = Load(name);
    return slot;
}

std::shared_ptr<const ClientLibrary> ClientLibrary::Load(const std::string& fileName) {
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<ClientLibrary> lib(new ClientLibrary);
    lib->fileName = fileName;
    // RTLD_NOW resolves the library's references before dlopen returns, and RTLD_LOCAL keeps its
    // symbols out of the global lookup.
    lib->module_ = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    bool complete = lib->module_ != nullptr;
    if (complete) {
        void* m = lib->module_;
#define ZAVI_BIND(name) Bind(m, lib->name, #name, complete)
        ZAVI_BIND(isc_attach_database);
        ZAVI_BIND(isc_detach_database);
        ZAVI_BIND(isc_database_info);
        ZAVI_BIND(isc_start_multiple);
        ZAVI_BIND(isc_commit_retaining);
        ZAVI_BIND(isc_commit_transaction);
        ZAVI_BIND(isc_rollback_transaction);
        ZAVI_BIND(isc_rollback_retaining);
        ZAVI_BIND(isc_dsql_allocate_statement);
        ZAVI_BIND(isc_dsql_prepare);
        ZAVI_BIND(isc_dsql_describe);
        ZAVI_BIND(isc_dsql_describe_bind);
        ZAVI_BIND(isc_dsql_sql_info);
        ZAVI_BIND(isc_dsql_execute);
        ZAVI_BIND(isc_dsql_execute2);
        ZAVI_BIND(isc_dsql_execute_immediate);
        ZAVI_BIND(isc_dsql_fetch);
        ZAVI_BIND(isc_dsql_free_statement);
        ZAVI_BIND(isc_open_blob2);
        ZAVI_BIND(isc_create_blob2);
        ZAVI_BIND(isc_get_segment);
        ZAVI_BIND(isc_put_segment);
        ZAVI_BIND(isc_close_blob);
        ZAVI_BIND(isc_cancel_blob);
        ZAVI_BIND(isc_sqlcode);
        ZAVI_BIND(fb_interpret);
        ZAVI_BIND(isc_vax_integer);
        ZAVI_BIND(isc_get_client_version);
#undef ZAVI_BIND
    }
    // A missing entry point is reported the same way as a missing file.
    if (!complete) {
        if (lib->module_) ::dlclose(lib->module_);
        lib->module_ = nullptr;
        throw EIBClientError(Format(
            "InterBase library %s not found in the path. Please install InterBase to use this "
            "functionality",
            {fileName}));
    }
    return lib;
}

ClientLibrary::~ClientLibrary() {
    // The embedded engine keeps threads of its own; unloading it under them is unsafe, so the
    // module stays mapped until the process ends.
}

}  // namespace zavi::db
