#pragma once
// The one base of every error the system reports to the user. The application's error display
// shows what() as it stands, so messages are the system's own texts (UTF-8 in memory here,
// because they come from the program, not from a file).
#include <stdexcept>
#include <string>

namespace kestrom {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Floating-point faults are explicit checks, not traps; these carry the runtime's own messages.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// A text that is not a number: "'abc' is not a valid floating point value" and the like.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace kestrom
