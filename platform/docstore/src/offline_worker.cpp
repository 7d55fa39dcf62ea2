// The worker's side of the outbox: a window of outbox writes in one transaction, each
// applied only when the server has not applied it before.
#include "codec.h"
#include "offline_backend.h"
#include "worker.h"

#include <atomic>

namespace docstore::detail {

namespace {
std::atomic<int> dropAfterCommit{0};
}

void dropConnectionAfterCommits(int n) { dropAfterCommit.store(n); }

bool takeDropAfterCommit() {
    int n = dropAfterCommit.load();
    while (n > 0)
        if (dropAfterCommit.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

void Worker::commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) {
    Op op;
    op.kind = Op::Kind::CommitOnce;
    op.once = std::move(entries);
    op.onceDone = std::move(done);
    enqueue(std::move(op));
}

void Worker::runCommitOnce(Op& op) {
    const std::size_t n = op.once.size();
    auto answer = [this, &op](std::vector<Status> results) {
        toUi([done = std::move(op.onceDone), results = std::move(results)] { done(results); });
    };
    auto failAll = [&](const Status& s) { answer(std::vector<Status>(n, s)); };
    if (!engine_->connected()) {
        failAll(lastError_.ok() ? Status(Code::Unavailable, QStringLiteral("The database server cannot be reached")) : lastError_);
        return;
    }
    auto seqR = engine_->beginWrite();
    if (!seqR.ok()) {
        afterFailure(seqR.status());
        failAll(engine_->connected() ? seqR.status() : unavailable(seqR.status()));
        return;
    }
    const std::int64_t seq = seqR.value();
    Staged staged;
    std::vector<Status> results(n);
    Status fatal;
    for (std::size_t i = 0; i < n && fatal.ok(); ++i) {
        auto claim = engine_->claimWrite(op.once[i].client, op.once[i].seq);
        if (!claim.ok()) {
            fatal = claim.status();
            break;
        }
        if (!claim.value()) continue;  // applied before: its answer was lost on the way
        fatal = stage(op.once[i].writes, staged, results[i]);
    }
    if (fatal.ok()) fatal = putStaged(staged, seq);
    // The claims are committed even when no document changed, so a refused write is not
    // tried again on the server either.
    if (fatal.ok()) fatal = engine_->commitWrite();
    else engine_->rollbackWrite();
    if (fatal.ok() && takeDropAfterCommit()) {
        // Test hook: the commit went through and the link breaks before the answer.
        engine_->disconnect();
        fatal = Status(Code::Unavailable, QStringLiteral("The connection was dropped after the commit (test)"));
    }
    if (!fatal.ok()) {
        afterFailure(fatal);
        failAll(engine_->connected() ? fatal
                                     : Status(Code::Unavailable, QStringLiteral("The connection to the database server was lost; "
                                                                                "the change may not have been saved")));
        return;
    }
    // Listeners of this client see the change before the writes' answers.
    pollChanges();
    answer(std::move(results));
}

}  // namespace docstore::detail
