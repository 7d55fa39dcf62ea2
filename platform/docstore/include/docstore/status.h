#pragma once
// Outcome of a database operation. Messages are words a user can act on; they never
// hold a password or a connection string.
#include <QString>
#include <optional>
#include <utility>

namespace docstore {

enum class Code {
    Ok,
    InvalidArgument,    // a bad path, identifier or value
    NotFound,           // update of a document that does not exist
    FailedPrecondition, // a batch's precondition did not hold (a document changed meanwhile)
    DeadlineExceeded,   // a wait ran over its limit (the operation itself goes on)
    Unavailable,        // the server cannot be reached
    PermissionDenied,   // the server refused the credentials or the access
    Aborted,            // the operation was rejected (e.g. an injected fault)
    Cancelled,          // the client was closed first
    Internal,           // the stored data or the server answered something unexpected
};

class Status {
public:
    Status() = default;
    Status(Code code, QString message) : code_(code), message_(std::move(message)) {}
    static Status success() { return {}; }

    bool ok() const { return code_ == Code::Ok; }
    explicit operator bool() const { return ok(); }
    Code code() const { return code_; }
    const QString& message() const { return message_; }

private:
    Code code_ = Code::Ok;
    QString message_;
};

const char* codeName(Code code);

// A value or the failure that kept it from coming.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {
        if (status_.ok()) status_ = Status(Code::Internal, QStringLiteral("No result was given"));
    }

    bool ok() const { return status_.ok(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return status_; }
    // Only when ok().
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T* operator->() const { return &*value_; }
    const T& operator*() const { return *value_; }

private:
    Status status_;
    std::optional<T> value_;
};

}  // namespace docstore
