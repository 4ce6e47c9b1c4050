// The customer-code conversion against the plainly written rules: the same verdict and value
// for every text, and the conversion error quoting the whole text.

#include "str_to_int_model.h"

#include "db/conversions.h"
#include "db/exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = zavi::fuzz::ModelStrToInt(text);
    const std::optional<std::int32_t> actual = zavi::db::TryStrToInt(text);
    if (expected != actual) {
        std::fprintf(stderr, "TryStrToInt('%s'): expected %s, got %s\n", text.c_str(),
                     expected ? std::to_string(*expected).c_str() : "invalid",
                     actual ? std::to_string(*actual).c_str() : "invalid");
        std::abort();
    }
    try {
        const std::int32_t value = zavi::db::StrToInt(text);
        if (!expected || value != *expected) std::abort();
    } catch (const zavi::db::EConvertError& e) {
        if (expected || e.Message() != "'" + text + "' is not a valid integer value") std::abort();
    }
    return 0;
}
