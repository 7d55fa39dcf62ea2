// The in-process backend: one MemoryServer, several clients, injectable faults.
#include "internal.h"

#include "clock/clock.h"

#include <deque>
#include <set>

namespace docstore {

using namespace detail;

namespace {
// Simulates a shared document server inside the process, so that several clients can work on one
// set of documents while faults are switched on and off. The clients share one State; each has its
// own queue of timed operations, and requests, failures and change notices pass through that queue
// in order. A commit changes the shared data and appends to the log, then each client catches up
// by comparing its own last seen sequence with the log. Faults are looked at when a request is
// made and mostly again when it runs, since they may change during the delay.
class MemoryBackend;
}

struct MemoryServer::State {
    // Raised once per successful commit; the documents written by that commit all carry the new
    // value.
    std::int64_t seq = 0;
    std::int64_t commits = 0;
    std::map<QString, std::map<QString, DocPtr, IdLess>> data;
    std::vector<Change> log;  // every change in seq order, for clients that catch up
    std::map<QByteArray, std::int64_t> applied;  // highest outbox write applied per client
    Faults faults;
    // Plain pointers, not owned: a backend adds itself when constructed and takes itself out when
    // destroyed.
    std::vector<MemoryBackend*> clients;
};

namespace {

class MemoryBackend final : public Backend {
public:
    explicit MemoryBackend(std::shared_ptr<MemoryServer::State> server) : server_(std::move(server)) {
        server_->clients.push_back(this);
        // A new client starts at the present: older log entries are not replayed to it, as loading
        // a view hands over the current content anyway.
        seenSeq_ = server_->seq;
    }
    ~MemoryBackend() override {
        *alive_ = false;
        // Leaves the list before the loop below, so that no catch-up is queued on the client being
        // destroyed.
        std::erase(server_->clients, this);
        // Writes issued before closing still reach the server, unanswered.
        for (Op& op : queue_) {
            // Reads, notices and commitOnce batches are queued without writes and end here; an
            // outbox in front still has its unanswered entries and sends them again.
            if (op.writes.empty() || faults().rejectWrites) continue;
            if (apply(op.writes).ok())
                for (MemoryBackend* c : server_->clients) c->enqueue([c] { c->sync(); });
        }
    }

    QString name() const override { return QStringLiteral("memory"); }
    void setSink(Sink* sink, QObject* context) override {
        sink_ = sink;
        ctx_ = context;
    }

    // A client's own faults replace the server's as a whole; the two sets are not merged.
    Faults faults() const { return own_ ? *own_ : server_->faults; }
    void setOwnFaults(std::optional<Faults> f) {
        own_ = std::move(f);
        faultsChanged();
    }

    // When the link is usable again, the client first catches up on the log, then asks again for
    // the views whose load failed or was never answered.
    void faultsChanged() {
        const Faults f = faults();
        if (f.unreachable || f.neverAnswer) return;
        enqueue([this] { sync(); });
        for (auto& [id, v] : views_)
            if (!v.loaded) load(id);
    }

    void commit(std::vector<Write> writes, const QString&, std::function<void(Status)> done) override {
        const Faults f = faults();
        if (f.neverAnswer) return hold(std::move(done));
        if (f.unreachable) {
            enqueueNow([done] { done(unreachable()); });
            return;
        }
        // The operation owns one set of writes and the queue entry another, so the destructor can
        // apply them without running the operation and its answer.
        std::vector<Write> copy = writes;
        enqueue([this, writes = std::move(writes), done = std::move(done)] {
            const Faults f = faults();
            if (f.rejectWrites) {
                done(*f.rejectWrites);
                return;
            }
            Status s = apply(writes);
            if (s.ok()) published();
            // The writes are applied at this point; just the answer is withheld, which is how a
            // caller comes to send the same change again.
            if (faults().loseAnswers) return hold(done);
            done(s);
        }, std::move(copy));
    }

    // Applies a batch whose entries may have been sent before. Entries stand alone: a refused one
    // does not undo its neighbours, and clients are notified once for the whole batch.
    void commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) override {
        const Faults f = faults();
        const std::size_t n = entries.size();
        if (f.neverAnswer) return hold(std::move(done));
        if (f.unreachable) {
            enqueueNow([done, n] { done(std::vector<Status>(n, unreachable())); });
            return;
        }
        enqueue([this, entries = std::move(entries), done = std::move(done), n] {
            const Faults f = faults();
            if (f.unreachable) return done(std::vector<Status>(n, unreachable()));
            if (f.rejectWrites) return done(std::vector<Status>(n, *f.rejectWrites));
            std::vector<Status> results;
            bool any = false;
            for (const OnceWrite& e : entries) {
                std::int64_t& last = server_->applied[e.client];
                // A client's numbers must rise. With 5 as the last number, a batch of 4, 5, 6
                // answers OK for 4 and 5 without touching the data, and applies 6. A client not
                // seen before starts at 0.
                if (e.seq <= last) {
                    results.emplace_back();
                    continue;
                }
                // Recorded before applying, so a refused entry counts as handled too and is not
                // tried a second time.
                last = e.seq;
                Status s = apply(e.writes);
                any = any || s.ok();
                results.push_back(s);
            }
            if (any) published();
            if (faults().loseAnswers) return hold(done);
            done(results);
        });
    }

    void published() {
        sync();  // this client sees its own change before the answer
        // A client whose notice is lost keeps its old seenSeq_, so its next sync delivers what it
        // missed.
        for (MemoryBackend* c : server_->clients)
            if (c != this && !c->faults().loseNotifications) c->enqueue([c] { c->sync(); });
    }

    void readDocument(const QString& collection, const QString& id,
                      std::function<void(Result<DocPtr>)> done) override {
        if (!readable(done)) return;
        enqueue([this, collection, id, done = std::move(done)] {
            if (auto s = readFault()) return done(*s);
            auto& coll = server_->data[collection];
            auto it = coll.find(id);
            // An absent document is a successful read of a missing document, not an error.
            done(it != coll.end() ? it->second : makeMissing(collection, id));
        });
    }

    void readCollection(const QString& collection,
                        std::function<void(Result<std::vector<DocPtr>>)> done) override {
        if (!readable(done)) return;
        enqueue([this, collection, done = std::move(done)] {
            if (auto s = readFault()) return done(*s);
            done(docsOf(ViewKey{collection, {}}));
        });
    }

    void watch(std::uint64_t viewId, const ViewKey& key) override {
        views_[viewId] = ViewInfo{key, false};
        load(viewId);
    }

    // A load still in the queue finds no view under this id and ends quietly.
    void unwatch(std::uint64_t viewId) override { views_.erase(viewId); }

private:
    struct ViewInfo {
        ViewKey key;
        bool loaded = false;
    };
    struct Op {
        std::int64_t due;
        std::function<void()> run;
        std::vector<Write> writes;  // a commit's writes, for closing
    };

    static Status unreachable() {
        return {Code::Unavailable, QStringLiteral("The database server cannot be reached. Check the network connection.")};
    }

    // An answer that never comes is held as long as this client lives, as a server that
    // keeps a request unanswered would.
    template <class F>
    void hold(F done) {
        // shared_ptr<void> lets callbacks of different types share one list and still be destroyed
        // properly.
        held_.push_back(std::make_shared<F>(std::move(done)));
    }

    template <class F>
    bool readable(F& done) {
        const Faults f = faults();
        if (f.neverAnswer) {
            hold(std::move(done));
            return false;
        }
        if (f.unreachable) {
            enqueueNow([done] { done(unreachable()); });
            return false;
        }
        return true;
    }

    std::optional<Status> readFault() const {
        const Faults f = faults();
        if (f.unreachable) return unreachable();
        if (f.rejectReads) return *f.rejectReads;
        return std::nullopt;
    }

    std::vector<DocPtr> docsOf(const ViewKey& key) {
        std::vector<DocPtr> out;
        auto cit = server_->data.find(key.collection);
        if (cit == server_->data.end()) return out;
        if (key.isDocument()) {
            auto it = cit->second.find(key.id);
            if (it != cit->second.end()) out.push_back(it->second);
            return out;
        }
        out.reserve(cit->second.size());
        for (const auto& [id, d] : cit->second) out.push_back(d);
        return out;
    }

    void load(std::uint64_t viewId) {
        const Faults f = faults();
        if (f.neverAnswer) return;
        auto run = [this, viewId] {
            auto it = views_.find(viewId);
            // Loads can be queued twice, by watch and by faultsChanged; the second one stops here.
            // A failed load leaves the flag false so that it can be repeated.
            if (it == views_.end() || it->second.loaded) return;
            if (auto s = readFault()) {
                if (sink_) sink_->viewLoaded(viewId, *s, 0);
                return;
            }
            // Brings the other views up to the sequence reported with this content. The sink's
            // handler may unwatch, hence the second lookup.
            sync();
            it = views_.find(viewId);
            if (it == views_.end()) return;
            it->second.loaded = true;
            if (sink_) sink_->viewLoaded(viewId, docsOf(it->second.key), server_->seq);
        };
        if (f.unreachable) enqueueNow(std::move(run));
        else enqueue(std::move(run));
    }

    Status apply(const std::vector<Write>& writes) {
        // All or nothing: compute every new state first.
        std::map<std::pair<QString, QString>, std::shared_ptr<const Map>> next;
        for (const Write& w : writes) {
            const auto key = std::make_pair(w.collection, w.id);
            std::shared_ptr<const Map> cur;
            // A later write in the same commit builds on the result of an earlier one to the same
            // document, not on the stored state.
            if (auto it = next.find(key); it != next.end()) {
                cur = it->second;
            } else {
                auto& coll = server_->data[w.collection];
                auto d = coll.find(w.id);
                if (d != coll.end()) cur = d->second->body().mapPtr();
            }
            auto r = applyWrite(w, cur);
            if (!r.ok()) return r.status();
            if (w.kind != Write::Kind::Require) next[key] = r.value();
        }
        // Nothing shared has been altered by a refused commit before this point. From 7, a commit
        // to three documents logs three changes, all numbered 8.
        const std::int64_t seq = ++server_->seq;
        ++server_->commits;
        for (auto& [key, data] : next) {
            auto& coll = server_->data[key.first];
            DocPtr d = makeDoc(key.first, key.second, data, seq);
            if (data) coll[key.second] = d;
            else coll.erase(key.second);
            // Deletions are logged as well, as documents without data, so clients learn of them.
            server_->log.push_back(d);
        }
        return {};
    }

    // Delivers the server's changes that this client has not seen yet, as one group.
    void sync() {
        if (faults().unreachable || !sink_) return;
        if (seenSeq_ >= server_->seq) return;
        // Needs the log sorted by sequence. With seenSeq_ 5 and a log of 4, 5, 5, 6, 7, the group
        // is 6 and 7.
        auto it = std::upper_bound(server_->log.begin(), server_->log.end(), seenSeq_,
                                   [](std::int64_t s, const Change& c) { return s < c->seq; });
        std::vector<Change> group(it, server_->log.end());
        // Moved forward before the sink is called, so a sync started from its handler does not
        // deliver the group twice.
        seenSeq_ = server_->seq;
        if (!group.empty()) sink_->changes(group);
    }

    void enqueueNow(std::function<void()> run) { push(qclock::nowMs(), std::move(run), {}); }
    void enqueue(std::function<void()> run, std::vector<Write> writes = {}) {
        push(qclock::nowMs() + std::max<std::int64_t>(0, faults().delayMs), std::move(run), std::move(writes));
    }

    void push(std::int64_t due, std::function<void()> run, std::vector<Write> writes) {
        // Answers keep the order of the requests.
        if (!queue_.empty()) due = std::max(due, queue_.back().due);
        queue_.push_back(Op{due, std::move(run), std::move(writes)});
        schedule();
    }

    void schedule() {
        if (queue_.empty()) return;
        const std::int64_t wait = queue_.front().due - qclock::nowMs();
        auto alive = alive_;
        // Several wake-ups may be pending at once; the extra ones do no harm, as pump runs only
        // what is due.
        auto fire = [this, alive] {
            if (*alive) pump();
        };
        if (wait <= 0) post(ctx_, fire);
        else qclock::clock().schedule(wait, ctx_, fire);
    }

    void pump() {
        auto alive = alive_;
        while (!queue_.empty() && queue_.front().due <= qclock::nowMs()) {
            Op op = std::move(queue_.front());
            // Removed before it runs: the operation may queue more, or close the client, whose
            // destructor must not apply the same writes again.
            queue_.pop_front();
            op.run();
            if (!*alive) return;  // an answer's handler closed the client
        }
        schedule();
    }

    std::shared_ptr<MemoryServer::State> server_;
    std::optional<Faults> own_;
    Sink* sink_ = nullptr;
    QObject* ctx_ = nullptr;
    std::int64_t seenSeq_ = 0;
    std::map<std::uint64_t, ViewInfo> views_;
    std::deque<Op> queue_;
    std::vector<std::shared_ptr<void>> held_;  // answers never given
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

};

MemoryBackend* backendOf(const Database& client) {
    // serverBackend sees through a local copy to the backend behind it; the result is null when
    // that is not a memory backend.
    return dynamic_cast<MemoryBackend*>(&client.client()->backend().serverBackend());
}

}  // namespace

MemoryServer::MemoryServer() : s_(std::make_shared<State>()) {}
MemoryServer::~MemoryServer() = default;

std::shared_ptr<MemoryServer> MemoryServer::create() { return std::make_shared<MemoryServer>(); }

std::shared_ptr<Database> MemoryServer::connect() {
    auto client = std::make_shared<Client>(std::make_unique<MemoryBackend>(s_));
    return std::make_shared<Database>(client);
}

void MemoryServer::setFaults(const Faults& faults) {
    s_->faults = faults;
    // Goes over a copy of the list, so a change to the clients meanwhile cannot invalidate the
    // loop.
    for (MemoryBackend* c : std::vector<MemoryBackend*>(s_->clients)) c->faultsChanged();
}

void MemoryServer::setFaults(const Database& client, const Faults& faults) {
    if (auto* b = backendOf(client)) b->setOwnFaults(faults);
}

void MemoryServer::clearFaults(const Database& client) {
    if (auto* b = backendOf(client)) b->setOwnFaults(std::nullopt);
}

std::int64_t MemoryServer::commitCount() const { return s_->commits; }

std::unique_ptr<detail::Backend> MemoryServer::makeBackend() { return std::make_unique<MemoryBackend>(s_); }

// The MemoryServer object goes away at once, but its State lives on, shared by the client's
// backend.
std::shared_ptr<Database> openMemory() { return MemoryServer::create()->connect(); }

}  // namespace docstore
