#pragma once
// Exceptions of the core library. Each derives from the matching standard type, so callers may
// catch either. The throwers never return.
#include <new>
#include <stdexcept>
#include <string>

namespace tyx {

class CBadAllocException : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "tyx: allocation failed"; }
};

class COutOfRangeException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class CInvalidArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class CLogicException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class CRuntimeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowBadAllocException();
// The format is printf-style; the message is the formatted text.
[[noreturn]] void ThrowOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowInvalidArgumentException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowLogicException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowRuntimeException(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tyx
