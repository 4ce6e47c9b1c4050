/*
 * Turns text lines of the form "name=value" into the binary parameter blocks the client library
 * takes to attach a database and to start a transaction. Each line's name is lower-cased, stripped
 * of an optional isc_dpb_ or isc_tpb_ prefix, and looked up in a table. The table entry gives the
 * item code and how the value is written: a length-counted byte string, a four-byte integer, or
 * nothing. The database block first scans every line for lc_ctype, so its text values are encoded
 * in that character set. The transaction block encodes table names as Windows-1252. Blank lines
 * are skipped; unknown names, bad integers and values over 255 bytes throw EIBClientError.
 */
#include "parameter_blocks.h"

#include "exceptions.h"
#include "text_codec.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace zavi::db {

namespace {

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    // For example, "  abc \n" gives first=2 and last=4, so the result is substr(2, 3) = "abc".
    return std::string(s.substr(first, last - first + 1));
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The char is cast to unsigned char first, because std::tolower is undefined for negative
    // values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Line {
    std::string name;   // lower case, prefix removed
    std::string value;  // after the first "=", as written
    bool hasValue = false;
};

Line SplitLine(const std::string& line, std::string_view prefix) {
    Line out;
    // A line without "=" gives npos here. Then substr(0, npos) takes the whole line as the name,
    // and the value stays empty with hasValue false.
    const auto eq = line.find('=');
    out.name = Lower(Trim(line.substr(0, eq)));
    // The prefix is optional, so "Password=x" and "isc_dpb_password=x" give the same name.
    if (out.name.starts_with(prefix)) out.name.erase(0, prefix.size());
    if (eq != std::string::npos) {
        // The value is not trimmed, so " x" keeps its leading space in text items; integers are
        // trimmed later in AppendInteger.
        out.value = line.substr(eq + 1);
        out.hasValue = true;
    }
    return out;
}

enum class ItemKind { Text, Integer, Flag };

struct Item {
    const char* name;
    unsigned char code;
    ItemKind kind;
};

// Names match exactly against these entries; the kind decides whether a text, a four-byte integer
// or an empty value follows the code.
constexpr Item kDatabaseItems[] = {
    {"user_name", isc_dpb_user_name, ItemKind::Text},
    {"password", isc_dpb_password, ItemKind::Text},
    {"password_enc", isc_dpb_password_enc, ItemKind::Text},
    {"sys_user_name", isc_dpb_sys_user_name, ItemKind::Text},
    {"license", isc_dpb_license, ItemKind::Text},
    {"encrypt_key", isc_dpb_encrypt_key, ItemKind::Text},
    {"lc_messages", isc_dpb_lc_messages, ItemKind::Text},
    {"lc_ctype", isc_dpb_lc_ctype, ItemKind::Text},
    {"sql_role_name", isc_dpb_sql_role_name, ItemKind::Text},
    {"process_name", isc_dpb_process_name, ItemKind::Text},
    {"num_buffers", isc_dpb_num_buffers, ItemKind::Integer},
    {"force_write", isc_dpb_force_write, ItemKind::Integer},
    {"no_reserve", isc_dpb_no_reserve, ItemKind::Integer},
    {"sweep_interval", isc_dpb_sweep_interval, ItemKind::Integer},
    {"connect_timeout", isc_dpb_connect_timeout, ItemKind::Integer},
    {"dummy_packet_interval", isc_dpb_dummy_packet_interval, ItemKind::Integer},
    {"sql_dialect", isc_dpb_sql_dialect, ItemKind::Integer},
    {"no_garbage_collect", isc_dpb_no_garbage_collect, ItemKind::Flag},
};

struct TransactionItem {
    const char* name;
    unsigned char code;
    bool takesTable;    // lock_read=TABLE, lock_write=TABLE
    bool takesInteger;  // lock_timeout=SECONDS
};

// Items with neither flag set are written as the bare code, and any value after "=" is ignored.
constexpr TransactionItem kTransactionItems[] = {
    {"consistency", isc_tpb_consistency, false, false},
    {"concurrency", isc_tpb_concurrency, false, false},
    {"shared", isc_tpb_shared, false, false},
    {"protected", isc_tpb_protected, false, false},
    {"exclusive", isc_tpb_exclusive, false, false},
    {"wait", isc_tpb_wait, false, false},
    {"nowait", isc_tpb_nowait, false, false},
    {"read", isc_tpb_read, false, false},
    {"write", isc_tpb_write, false, false},
    {"lock_read", isc_tpb_lock_read, true, false},
    {"lock_write", isc_tpb_lock_write, true, false},
    {"verb_time", isc_tpb_verb_time, false, false},
    {"commit_time", isc_tpb_commit_time, false, false},
    {"ignore_limbo", isc_tpb_ignore_limbo, false, false},
    {"read_committed", isc_tpb_read_committed, false, false},
    {"autocommit", isc_tpb_autocommit, false, false},
    {"rec_version", isc_tpb_rec_version, false, false},
    {"no_rec_version", isc_tpb_no_rec_version, false, false},
    {"restart_requests", isc_tpb_restart_requests, false, false},
    {"no_auto_undo", isc_tpb_no_auto_undo, false, false},
    {"lock_timeout", isc_tpb_lock_timeout, false, true},
};

void AppendCounted(std::string& block, std::string_view bytes, const std::string& lineName) {
    // The length goes in a single byte, so 255 bytes is the most allowed; a 256-byte value throws.
    if (bytes.size() > 255) throw EIBClientError(Format("Value of %s is too long", {lineName}));
    block += static_cast<char>(bytes.size());
    block.append(bytes);
}

void AppendInteger(std::string& block, const Line& line) {
    std::int32_t v = 0;
    try {
        v = std::stoi(Trim(line.value));
    } catch (const std::exception&) {
        // std::stoi throws invalid_argument for non-numeric text and out_of_range past int; both
        // become this client error.
        throw EIBClientError(Format("Value of %s is not a valid integer", {line.name}));
    }
    // The value is written as a length byte of 4, then the low byte first. For example, 300
    // becomes 04 2C 01 00 00, and -1 becomes 04 FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    block += static_cast<char>(4);
    for (int shift = 0; shift < 32; shift += 8) block += static_cast<char>((u >> shift) & 0xFF);
}

bool IsBlank(const std::string& s) { return Trim(s).empty(); }

}  // namespace

DatabaseParameterBlock BuildDatabaseParameterBlock(const std::vector<std::string>& params) {
    DatabaseParameterBlock dpb;
    // The character set decides how the text values are encoded, so find it first.
    for (const auto& raw : params) {
        if (IsBlank(raw)) continue;
        const Line line = SplitLine(raw, "isc_dpb_");
        if (line.name == "lc_ctype") dpb.characterSet = Trim(line.value);
    }
    const TextCodec& codec = TextCodec::ForCharacterSet(dpb.characterSet);

    // The version byte must come first, ahead of every item.
    dpb.bytes += static_cast<char>(isc_dpb_version1);
    for (const auto& raw : params) {
        if (IsBlank(raw)) continue;
        const Line line = SplitLine(raw, "isc_dpb_");
        const auto item = std::find_if(std::begin(kDatabaseItems), std::end(kDatabaseItems),
                                       [&](const Item& i) { return line.name == i.name; });
        if (item == std::end(kDatabaseItems))
            throw EIBClientError(Format("DPB Constant (isc_dpb_%s) is unknown", {line.name}));
        // Each item is its code byte followed by its value bytes.
        dpb.bytes += static_cast<char>(item->code);
        switch (item->kind) {
            case ItemKind::Text:
                // Text values are encoded with the codec of the chosen character set, exactly as
                // written after "=".
                AppendCounted(dpb.bytes, codec.Encode(line.value), line.name);
                break;
            case ItemKind::Integer:
                AppendInteger(dpb.bytes, line);
                break;
            case ItemKind::Flag:
                // A flag is written with a zero length byte and no value bytes, whatever follows
                // "=".
                dpb.bytes += static_cast<char>(0);
                break;
        }
    }
    return dpb;
}

std::string BuildTransactionParameterBlock(const std::vector<std::string>& params) {
    // The block starts with the version byte, and items follow in line order.
    std::string tpb(1, static_cast<char>(isc_tpb_version3));
    for (const auto& raw : params) {
        if (IsBlank(raw)) continue;
        const Line line = SplitLine(raw, "isc_tpb_");
        const auto item = std::find_if(std::begin(kTransactionItems), std::end(kTransactionItems),
                                       [&](const TransactionItem& i) { return line.name == i.name; });
        if (item == std::end(kTransactionItems))
            throw EIBClientError(Format("TPB Constant (isc_tpb_%s) is unknown", {line.name}));
        tpb += static_cast<char>(item->code);
        if (item->takesTable) {
            // The table name is trimmed, then encoded as Windows-1252, whatever character set the
            // connection uses.
            AppendCounted(tpb, Windows1252Codec().Encode(Trim(line.value)), line.name);
        } else if (item->takesInteger) {
            AppendInteger(tpb, line);
        }
    }
    return tpb;
}

}  // namespace zavi::db
