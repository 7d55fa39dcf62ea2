// The outbox of the local copy: kept on the disk, sent in order, applied once; and the
// link state that decides where reads are answered from.
#include "offline_backend.h"

#include "clock/clock.h"

#include <QDebug>
#include <algorithm>

namespace docstore::detail {

namespace {

// Failures that say nothing about the write itself: it waits and goes again.
bool transient(const Status& s) {
    // Success falls under the default like a refusal: both are final answers, after which onSent
    // drops the entry from the outbox.
    switch (s.code()) {
    case Code::Unavailable:
    case Code::PermissionDenied:
    case Code::Cancelled:
    case Code::DeadlineExceeded:
    case Code::Internal: return true;
    default: return false;
    }
}

}  // namespace

// Default for backends that keep no record of applied writes: commits one after another.
void Backend::commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) {
    struct Chain {
        std::vector<OnceWrite> entries;
        std::vector<Status> results;
        std::function<void(std::vector<Status>)> done;
    };
    auto chain = std::make_shared<Chain>();
    chain->entries = std::move(entries);
    chain->done = std::move(done);
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, chain, step] {
        const std::size_t i = chain->results.size();
        if (i == chain->entries.size()) {
            auto d = std::move(chain->done);
            *step = nullptr;
            d(chain->results);
            return;
        }
        commit(chain->entries[i].writes, {}, [chain, step](Status s) {
            chain->results.push_back(s);
            if (*step) (*step)();
        });
    };
    (*step)();
}

OfflineBackend::OfflineBackend(std::unique_ptr<Backend> server, const QString& path, OfflineOptions options)
    : server_(std::move(server)), opt_(options), guard_(std::make_unique<QObject>()) {
    Status s = copy_.open(path);
    if (!s.ok()) {
        qWarning("docstore: working without a local copy: %s", qUtf8Printable(s.message()));
        return;
    }
    auto loaded = copy_.loadOutbox();
    if (!loaded.ok()) {
        qWarning("docstore: %s", qUtf8Printable(loaded.status().message()));
        return;
    }
    for (auto& e : loaded.value()) {
        Entry entry;
        entry.seq = e.seq;
        entry.writes = std::move(e.writes);
        entry.label = std::move(e.label);
        entry.durable = true;
        if (e.unreadable) {
            // Kept in the file and in the count: a later program may read it; the others
            // go on without it.
            qWarning("docstore: change %lld of the outbox in %s cannot be read; it is kept and not sent",
                     static_cast<long long>(e.seq), qUtf8Printable(path));
            entry.unreadable = true;
            ++unreadable_;
        }
        addEntry(std::move(entry));
    }
}

OfflineBackend::~OfflineBackend() {
    // Writes made on the last turn before closing are kept too.
    std::vector<LocalCopy::Entry> store;
    for (const auto& [seq, e] : outbox_)
        if (!e.durable) store.push_back(LocalCopy::Entry{seq, e.writes, false, e.label});
    std::vector<const LocalCopy::Entry*> fresh;
    for (const auto& e : store) fresh.push_back(&e);
    if (Status s = copy_.appendOutbox(fresh); !s.ok()) qWarning("docstore: %s", qUtf8Printable(s.message()));
    *alive_ = false;
    // Stops the server side's thread before the copy closes.
    server_.reset();
}

void OfflineBackend::setSink(Sink* sink, QObject* context) {
    sink_ = sink;
    ctx_ = context;
    // With a local copy this object stands between the server and the sink. Without one the server
    // reports straight to the sink.
    server_->setSink(hasLocalCopy() ? static_cast<Sink*>(this) : sink, context);
    if (!outbox_.empty()) {
        // A value no real count can have, so the listeners are told about the restored entries.
        notifiedCount_ = -1;
        noteCount();
        scheduleFlush();
    }
}

void OfflineBackend::addPendingWriteListener(QObject* context, std::function<void(int)> fn) {
    // Whether a context was given is stored apart, because a null pointer later on would otherwise
    // look the same for a context that has gone and one that was never there.
    countListeners_.push_back(CountListener{context, context != nullptr, std::move(fn)});
}

// Gathers the changes of one turn into one call. If a write is added and another removed before
// the posted step runs, the count is the same and nobody is called.
void OfflineBackend::noteCount() {
    if (countPosted_) return;
    countPosted_ = true;
    auto alive = alive_;
    post(guard_.get(), [this, alive] {
        if (!*alive) return;
        const auto keep = hold();
        countPosted_ = false;
        const int n = int(outbox_.size());
        if (n == notifiedCount_) return;
        notifiedCount_ = n;
        std::erase_if(countListeners_, [](const CountListener& l) { return l.hasContext && !l.context; });
        // Copied, because a listener may register another one while being called.
        const auto listeners = countListeners_;
        for (const auto& l : listeners)
            if (l.fn && (!l.hasContext || l.context)) l.fn(n);
    });
}

// ---- outbox ----------------------------------------------------------------------------

void OfflineBackend::addEntry(Entry e) {
    // pendingByKey_ lists, per document, the entries that still wait to change it. An entry 7
    // writing the same document twice is listed once, which the check of the last element ensures
    // because one entry's writes are added together.
    for (const Write& w : e.writes) {
        auto& list = pendingByKey_[Key{w.collection, w.id}];
        if (list.empty() || list.back() != e.seq) list.push_back(e.seq);
    }
    const std::int64_t seq = e.seq;
    outbox_.emplace(seq, std::move(e));
}

// Adds the documents of the removed entry to touched, repeats included, and leaves refreshing them
// to the caller, so that several removals share one refresh. An unknown seq is ignored.
void OfflineBackend::removeEntry(std::int64_t seq, std::vector<Key>& touched) {
    auto it = outbox_.find(seq);
    if (it == outbox_.end()) return;
    for (const Write& w : it->second.writes) {
        const Key k{w.collection, w.id};
        auto p = pendingByKey_.find(k);
        if (p != pendingByKey_.end()) {
            std::erase(p->second, seq);
            if (p->second.empty()) pendingByKey_.erase(p);
        }
        touched.push_back(k);
    }
    outbox_.erase(it);
}

void OfflineBackend::commit(std::vector<Write> writes, const QString& label, std::function<void(Status)> done) {
    if (!hasLocalCopy()) {
        server_->commit(std::move(writes), label, std::move(done));
        return;
    }
    Entry e;
    e.seq = copy_.reserveSeq();
    e.writes = std::move(writes);
    e.label = label;
    e.done = std::move(done);
    addEntry(std::move(e));
    noteCount();
    // Written to the disk, shown and sent on the next turn: one sync for a burst of writes.
    scheduleFlush();
}

// Entries that already carry a client and seq bypass the outbox and go straight to the server.
void OfflineBackend::commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) {
    server_->commitOnce(std::move(entries), std::move(done));
}

void OfflineBackend::scheduleFlush() {
    if (flushPosted_) return;
    flushPosted_ = true;
    auto alive = alive_;
    post(guard_.get(), [this, alive] {
        if (!*alive) return;
        const auto keep = hold();
        flush();
    });
}

void OfflineBackend::flush() {
    flushPosted_ = false;
    std::vector<const LocalCopy::Entry*> fresh;
    std::vector<LocalCopy::Entry> store;
    std::vector<std::int64_t> freshSeqs;
    for (auto& [seq, e] : outbox_)
        if (!e.durable) freshSeqs.push_back(seq);
    if (!freshSeqs.empty()) {
        store.reserve(freshSeqs.size());
        for (std::int64_t seq : freshSeqs) store.push_back(LocalCopy::Entry{seq, outbox_[seq].writes, false, outbox_[seq].label});
        for (const auto& e : store) fresh.push_back(&e);
        Status s = copy_.appendOutbox(fresh);
        std::vector<Key> touched;
        if (!s.ok()) {
            // Not on the disk: the writes fail rather than promise what a restart would lose.
            std::vector<std::function<void(Status)>> dones;
            for (std::int64_t seq : freshSeqs) {
                dones.push_back(std::move(outbox_[seq].done));
                removeEntry(seq, touched);
            }
            refresh(touched);
            noteCount();
            for (auto& d : dones)
                if (d) d(s);
        } else {
            for (std::int64_t seq : freshSeqs) {
                outbox_[seq].durable = true;
                for (const Write& w : outbox_[seq].writes) touched.push_back(Key{w.collection, w.id});
            }
            refresh(touched);
        }
    }
    if (Status s = copy_.flushCache(); !s.ok()) qWarning("docstore: %s", qUtf8Printable(s.message()));
    sendNext();
}

// Sends one window at a time: nothing goes while an answer is awaited or a retry is waiting.
void OfflineBackend::sendNext() {
    if (!hasLocalCopy() || sending_ || retryPending_ || !hasSendable() || !sink_) return;
    std::vector<OnceWrite> batch;
    std::vector<std::int64_t> seqs;
    for (auto& [seq, e] : outbox_) {
        // Stops at an entry not yet on the disk instead of passing over it, because later writes
        // must not overtake it. Unreadable entries are passed over: with a window of 3 and 5
        // unreadable among 4 to 8, the batch is 4, 6, 7.
        if (!e.durable || int(batch.size()) >= opt_.windowSize) break;
        if (e.unreadable) continue;
        // The client id and seq let the server recognise an entry that is sent again after a lost
        // answer.
        batch.push_back(OnceWrite{copy_.clientId(), seq, e.writes});
        seqs.push_back(seq);
    }
    if (batch.empty()) return;
    sending_ = true;
    // Marks this window. The answer and the time limit both compare it, so whichever comes second
    // finds its window closed.
    const std::uint64_t gen = ++sendGen_;
    auto alive = alive_;
    server_->commitOnce(std::move(batch), [this, alive, gen, seqs](std::vector<Status> results) {
        if (!*alive) return;
        const auto keep = hold();
        onSent(gen, seqs, results);
    });
    // The timer is not cancelled by an answer. If window 3 was answered and window 4 is under way,
    // the timer of 3 sees another number and does nothing.
    qclock::clock().schedule(opt_.sendTimeoutMs, guard_.get(), [this, alive, gen] {
        if (!*alive || !sending_ || gen != sendGen_) return;
        const auto keep = hold();
        // No answer: the link is taken for lost; the window goes again (the server skips
        // whatever of it was applied).
        ++sendGen_;
        sending_ = false;
        goOffline();
    });
}

void OfflineBackend::onSent(std::uint64_t gen, const std::vector<std::int64_t>& seqs, const std::vector<Status>& results) {
    if (gen != sendGen_) return;  // an answer that came after its time limit: the window went again
    sending_ = false;
    std::vector<std::int64_t> done;
    std::vector<Status> statuses;
    Status again;
    for (std::size_t i = 0; i < seqs.size(); ++i) {
        const Status s = i < results.size() ? results[i] : Status(Code::Internal, QStringLiteral("No answer for a change"));
        if (transient(s)) {
            again = s;
            break;
        }
        done.push_back(seqs[i]);
        statuses.push_back(s);
    }
    if (Status s = copy_.removeOutbox(done); !s.ok()) qWarning("docstore: %s", qUtf8Printable(s.message()));
    // The server answered: views are current again before they show the outcome.
    if (again.ok()) goOnline();
    std::vector<Key> touched;
    struct Answer {
        std::function<void(Status)> fn;
        Status status;
        QString label;
        std::vector<Write> writes;  // kept only for a refusal nobody waits for
    };
    std::vector<Answer> answers;
    for (std::size_t i = 0; i < done.size(); ++i) {
        auto it = outbox_.find(done[i]);
        if (it == outbox_.end()) continue;
        if (!statuses[i].ok())
            qWarning("docstore: a change was refused by the server: %s", qUtf8Printable(statuses[i].message()));
        Answer a{std::move(it->second.done), statuses[i], it->second.label, {}};
        if (!a.fn && refusedWrite(a.status)) a.writes = it->second.writes;
        answers.push_back(std::move(a));
        // The optimistic change goes with the entry: what is shown follows the server again.
        removeEntry(done[i], touched);
    }
    // Listeners see the server's state before the writes' answers.
    refresh(touched);
    noteCount();
    for (auto& a : answers) {
        if (a.fn) a.fn(a.status);
        else if (refusedWrite(a.status) && sink_) sink_->writeRefused(a.label, a.status, a.writes);
    }
    if (!*alive_) return;
    if (!again.ok()) {
        if (again.code() == Code::Unavailable) goOffline();
        else scheduleRetry();
        return;
    }
    sendNext();
}

void OfflineBackend::scheduleRetry() {
    if (retryPending_) return;
    retryPending_ = true;
    // Doubles the wait up to the maximum. With a minimum of 500 and a maximum of 3000 the waits
    // are 500, 1000, 2000, 3000; zero means that goOnline has reset it.
    backoffMs_ = backoffMs_ == 0 ? opt_.retryMinMs : std::min(backoffMs_ * 2, opt_.retryMaxMs);
    auto alive = alive_;
    // A timer already set cannot be taken back, so goOnline raises this number to make it do
    // nothing.
    const std::uint64_t gen = ++retryGen_;
    qclock::clock().schedule(backoffMs_, guard_.get(), [this, alive, gen] {
        if (!*alive || gen != retryGen_) return;
        const auto keep = hold();
        retryPending_ = false;
        if (hasSendable()) sendNext();  // the send is the probe
        else if (offline_) probe();
    });
}

// Used when there is nothing to send. Only the success of the read counts; the document's content
// is not looked at.
void OfflineBackend::probe() {
    auto alive = alive_;
    server_->readDocument(QStringLiteral("docstore_probe"), QStringLiteral("probe"), [this, alive](Result<DocPtr> r) {
        if (!*alive) return;
        const auto keep = hold();
        if (r.ok()) goOnline();
        else if (r.status().code() == Code::Unavailable) goOffline();
        else scheduleRetry();
    });
}

// May be called again while offline: the views are marked once, but each call makes sure that a
// retry is waiting.
void OfflineBackend::goOffline() {
    if (!offline_) {
        offline_ = true;
        for (auto& [id, v] : views_) {
            // Views without documents have no source to change yet, and those already served from
            // the cache need no second notice.
            if (!v.loaded || v.fromCache) continue;
            v.fromCache = true;
            if (sink_) sink_->viewSource(id, true, true);
        }
    }
    scheduleRetry();
}

void OfflineBackend::goOnline() {
    // Reset even when the link was not down, so a retry after a refusal such as a denied
    // permission starts from the shortest wait next time.
    backoffMs_ = 0;
    if (!offline_) return;
    offline_ = false;
    // The outbox goes at once, not at the end of the wait; after what is being handled now.
    if (retryPending_) {
        retryPending_ = false;
        // Clearing the flag alone would let the old timer still run, and it could then clear the
        // flag of a newer wait.
        ++retryGen_;
    }
    auto alive = alive_;
    post(guard_.get(), [this, alive] {
        if (!*alive) return;
        const auto keep = hold();
        sendNext();
    });
    // Views the server loaded before are kept current by its change log again.
    for (auto& [id, v] : views_) {
        // A view the server has not loaded yet keeps its cache mark, as its documents are not
        // known to match the server.
        if (!v.loaded || !v.serverLoaded || !v.fromCache) continue;
        v.fromCache = false;
        if (sink_) sink_->viewSource(id, false, true);
    }
}

}  // namespace docstore::detail
