#pragma once
// The error classes of the data-access layer. Every failure of db/ and generation/ is one of
// these; nothing here shows anything.

#include <cstdint>
#include <exception>
#include <vector>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zavi::db {

// Root of the system's errors; the message is UTF-8.
// The stack where it was raised is kept with it: a caught exception's stack cannot be
// recovered afterwards, and the crash reporter needs it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    // Return addresses from where the error was raised outwards.
    const std::vector<void*>& RaisedAt() const noexcept { return raisedAt_; }

private:
    std::string message_;
    std::vector<void*> raisedAt_;
};

// A data-access error: lookups of parameters and fields, dataset state.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDatabaseError"; }
};

// An error of the InterBase layer; carries the SQL code and the first error code of the status.
class EIBError : public EDatabaseError {
public:
    EIBError(std::string message, std::int32_t sqlCode, std::int32_t ibErrorCode)
        : EDatabaseError(std::move(message)), sqlCode_(sqlCode), ibErrorCode_(ibErrorCode) {}
    std::int32_t SQLCode() const noexcept { return sqlCode_; }
    std::int32_t IBErrorCode() const noexcept { return ibErrorCode_; }
    const char* ClassName() const noexcept override { return "EIBError"; }

private:
    std::int32_t sqlCode_;
    std::int32_t ibErrorCode_;
};

// A check made on the client side before anything is sent.
class EIBClientError : public EIBError {
public:
    explicit EIBClientError(std::string message) : EIBError(std::move(message), 0, 0) {}
    const char* ClassName() const noexcept override { return "EIBClientError"; }
};

// A failure reported by the server or the client library.
class EIBInterBaseError : public EIBError {
public:
    using EIBError::EIBError;
    const char* ClassName() const noexcept override { return "EIBInterBaseError"; }
};

// A server failure with SQL code -551: no permission.
class EIBInterBaseRoleError : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
    const char* ClassName() const noexcept override { return "EIBInterBaseRoleError"; }
};

// A text that is not a value of the asked type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// A stored setting that could not be applied while a component was being read.
class EReadError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EReadError"; }
};

// Fills the %s and %d placeholders of a message in order ("%%" stands for "%").
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

// Applies one stored setting of a component; an error becomes the EReadError
// "Error reading Component.Property: message".
template <typename Apply>
void ReadProperty(std::string_view component, std::string_view property, Apply&& apply) {
    try {
        apply();
    } catch (const Exception& e) {
        throw EReadError(Format("Error reading %s%s%s: %s",
                                {std::string(component), ".", std::string(property), e.Message()}));
    }
}

}  // namespace zavi::db
