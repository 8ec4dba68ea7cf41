// Exceptions of the run-time kit. Every error the program raises is an Exception
// whose message is shown to the user as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace SysUtils {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// An index outside a fixed-capacity array.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
    explicit ERangeError(const std::string &message) : Exception(message) {}
};

// A text that does not convert to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a file failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The silent exception: unwinds without a message box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

[[noreturn]] inline void RangeError() { throw ERangeError(); }

// Range-checked index for fixed-capacity arrays with a lower bound.
inline void CheckIndex(long long index, long long low, long long high)
{
    if (index < low || index > high)
        RangeError();
}

} // namespace SysUtils
