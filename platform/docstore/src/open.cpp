// Picks the backend named by the settings.
#include "backends.h"
#include "internal.h"

namespace docstore {

using namespace detail;

namespace {

// Every operation fails with one message (an unknown backend, a bad setting).
class FailingBackend final : public Backend {
public:
    explicit FailingBackend(Status s) : s_(std::move(s)) {}
    QString name() const override { return QStringLiteral("none"); }
    // The context kept here goes to post with each later answer, so setSink has to come before the
    // first operation.
    void setSink(Sink* sink, QObject* context) override {
        sink_ = sink;
        ctx_ = context;
    }
    // The closure holds copies of done and the status and never refers to this object, so it can
    // still run after the backend is gone.
    void commit(std::vector<Write>, const QString&, std::function<void(Status)> done) override {
        post(ctx_, [done, s = s_] { done(s); });
    }
    void readDocument(const QString&, const QString&, std::function<void(Result<DocPtr>)> done) override {
        post(ctx_, [done, s = s_] { done(s); });
    }
    void readCollection(const QString&, std::function<void(Result<std::vector<DocPtr>>)> done) override {
        post(ctx_, [done, s = s_] { done(s); });
    }
    // A view gets the failure as the result of its load, with 0 as the last argument because
    // nothing was read.
    void watch(std::uint64_t viewId, const ViewKey&) override {
        Sink* sink = sink_;
        post(ctx_, [sink, viewId, s = s_] { sink->viewLoaded(viewId, s, 0); });
    }
    void unwatch(std::uint64_t) override {}

private:
    Status s_;
    Sink* sink_ = nullptr;
    QObject* ctx_ = nullptr;
};

}  // namespace

// The name is matched without case or outer spaces, so " PostgreSQL " selects postgres; an empty
// one selects sqlite. "memory" returns at once and uses no Backend here.
std::shared_ptr<Database> open(const Settings& settings) {
    const QString backend = settings.backend.trimmed().toLower();
    std::unique_ptr<Backend> b;
    if (backend == QStringLiteral("memory")) return openMemory();
    if (backend == QStringLiteral("sqlite") || backend.isEmpty()) b = makeSqliteBackend(settings);
    else if (backend == QStringLiteral("postgres") || backend == QStringLiteral("postgresql")) {
        b = makePostgresBackend(settings);
        if (!settings.localCopyPath.isEmpty()) b = withLocalCopy(std::move(b), settings.localCopyPath);
    }
    // An unknown name still yields a Database, whose operations each report this message. It
    // quotes the setting as typed, not the trimmed form.
    if (!b)
        b = std::make_unique<FailingBackend>(
            Status(Code::InvalidArgument, QStringLiteral("Unknown database backend \"%1\": use sqlite or postgres").arg(settings.backend)));
    return std::make_shared<Database>(std::make_shared<Client>(std::move(b)));
}

}  // namespace docstore
