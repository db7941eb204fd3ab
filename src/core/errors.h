#pragma once
// The one base of every error the system reports to the user. The application's error display
// shows what() as it stands, so messages are the system's own texts (UTF-8 in memory here,
// because they come from the program, not from a file).
#include <stdexcept>
#include <string>
#include <system_error>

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

// A file that cannot be opened, created, read, written or put into place. The message is the
// system's text naming the file, then the operating system's reason where there is one; Text()
// is the message without that reason, for callers whose own messages name the file alone.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& Message) : Exception(Message), FText(Message) {}
    EInOutError(const std::string& Message, std::error_code Reason)
        : Exception(Reason ? Message + ": " + Reason.message() : Message), FText(Message),
          FReason(Reason) {}

    const std::string& Text() const noexcept { return FText; }
    std::error_code Reason() const noexcept { return FReason; }

private:
    std::string FText;
    std::error_code FReason;
};

} // namespace kestrom
