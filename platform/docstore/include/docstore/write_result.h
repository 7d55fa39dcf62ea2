#pragma once
// The pending outcome of a write. Await it (with or without a time limit), attach a
// handler, or drop it: a dropped result leaves no trace and does not withdraw the write.
#include "docstore/status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace docstore {

class DocumentReference;

// A write the server refused for what it says: a document it updates or requires is gone
// (NotFound), a precondition did not hold (FailedPrecondition), or the server rejected it
// (InvalidArgument, Aborted). Nothing of it was applied, and nothing of it is shown any more.
struct RefusedWrite {
    QString label;          // the name the batch was committed with; "" for none
    Status status;          // why
    QStringList documents;  // the paths of the documents it writes or requires, in its order
};

namespace detail {
struct PendingWrite;
struct Access;
}

class WriteResult {
public:
    WriteResult();  // an already failed result ("no write")

    bool isDone() const;
    // The outcome once done; before that a status with Code::DeadlineExceeded.
    Status status() const;

    // Waits for the outcome. When the limit passes first the answer is DeadlineExceeded and
    // the write goes on regardless. Time is the process's injectable clock.
    QCoro::Task<Status> wait(std::chrono::milliseconds limit) const;
    QCoro::Task<Status> wait() const;

    // Runs fn once on the UI thread with the outcome (at once, queued, when already done).
    // With a context, fn is skipped once the context is destroyed.
    void onDone(std::function<void(const Status&)> fn) const;
    void onDone(QObject* context, std::function<void(const Status&)> fn) const;

    // co_await result;  waits without a limit.
    auto operator co_await() const { return waitAwaiter(); }

private:
    friend struct detail::Access;
    struct Awaiter {
        std::shared_ptr<detail::PendingWrite> p;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h) const;
        Status await_resume() const;
    };
    Awaiter waitAwaiter() const { return Awaiter{p_}; }
    std::shared_ptr<detail::PendingWrite> p_;
};

}  // namespace docstore
