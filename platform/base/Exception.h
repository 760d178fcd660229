/*
 * Defines a root exception class that holds a replaceable message, a macro that creates named
 * subclasses, and the standard message texts those classes are raised with. Each subclass inherits
 * the base constructors and overrides ClassName with its own name. A handler can therefore catch
 * by a base such as EStreamError and still report the exact class. what() returns the stored
 * message, so handlers written for std::exception see the same text as Message().
 */
#pragma once

#include <exception>
#include <string>

// The exception family every layer raises. Messages are 8-bit text (code page 1250).
class Exception : public std::exception {
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    ~Exception() override = default;

    const std::string& Message() const { return FMessage; }
    void SetMessage(std::string Message) { FMessage = std::move(Message); }
    // The pointer stays valid only until SetMessage replaces the text or the object is destroyed.
    const char* what() const noexcept override { return FMessage.c_str(); }

    // The exception's class name, as shown in reports ("EConvertError").
    virtual const char* ClassName() const { return "Exception"; }

private:
    std::string FMessage;
};

// #Name turns the macro argument into a string, so a class declared as
// QVX_DECLARE_EXCEPTION(EReadError, EStreamError) reports "EReadError" and is still caught as
// EStreamError or Exception.
#define QVX_DECLARE_EXCEPTION(Name, Base)                                                                    \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        const char* ClassName() const override { return #Name; }                                             \
    }

QVX_DECLARE_EXCEPTION(EConvertError, Exception);
QVX_DECLARE_EXCEPTION(EListError, Exception);
QVX_DECLARE_EXCEPTION(EStringListError, Exception);
QVX_DECLARE_EXCEPTION(EStreamError, Exception);
QVX_DECLARE_EXCEPTION(EReadError, EStreamError);
QVX_DECLARE_EXCEPTION(EWriteError, EStreamError);
QVX_DECLARE_EXCEPTION(EFOpenError, EStreamError);
QVX_DECLARE_EXCEPTION(EFCreateError, EStreamError);
QVX_DECLARE_EXCEPTION(EInOutError, Exception);
QVX_DECLARE_EXCEPTION(EOutOfResources, Exception);
QVX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
QVX_DECLARE_EXCEPTION(EAbort, Exception);
QVX_DECLARE_EXCEPTION(EIniFileException, Exception);

// Raises EAbort, the silent exception that ends an operation without a message box.
[[noreturn]] void Abort();

// The class library's standard message texts, used byte for byte.
namespace ResourceStrings {
// Texts with %s or %d are patterns that are filled in before raising, as the date parsers do with
// SInvalidDate.
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted string list";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SFCreateError = "Cannot create file %s";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SOperationAborted = "Operation aborted";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SIniFileWriteError = "Unable to write to %s";
} // namespace ResourceStrings
