// The public side of the local copy: where its file lives, the outbox count, the hooks.
#include "backends.h"
#include "docstore/offline.h"
#include "offline_backend.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace docstore {

using namespace detail;

namespace {
OfflineOptions optionsOf(const LocalCopyTimings& t) {
    OfflineOptions o;
    o.sendTimeoutMs = t.sendTimeoutMs;
    o.retryMinMs = t.retryMinMs;
    o.retryMaxMs = t.retryMaxMs;
    o.readTimeoutMs = t.readTimeoutMs;
    return o;
}
}  // namespace

QString localCopyPath(const Settings& settings, const QString& company) {
    // The name is a digest: neither the server's settings nor the company's identifier
    // reach the path as they stand.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& part : {settings.pgHost, settings.pgPort, settings.pgDatabase, settings.pgUser, company}) {
        const QByteArray b = part.toUtf8();
        h.addData(QByteArray::number(b.size()) + ':' + b);
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return base + QStringLiteral("/offline/") + QString::fromLatin1(h.result().toHex().left(32)) + QStringLiteral(".sqlite");
}

int Database::pendingWriteCount() const { return d_->backend().pendingWriteCount(); }

void Database::onPendingWriteCountChanged(QObject* context, std::function<void(int)> fn) const {
    d_->backend().addPendingWriteListener(context, std::move(fn));
}

std::shared_ptr<Database> connectWithLocalCopy(MemoryServer& server, const QString& path, const LocalCopyTimings& timings) {
    auto b = std::make_unique<OfflineBackend>(server.makeBackend(), path, optionsOf(timings));
    return std::make_shared<Database>(std::make_shared<Client>(std::move(b)));
}

namespace hooks {
void dropConnectionAfterCommits(int n) { detail::dropConnectionAfterCommits(n); }
}  // namespace hooks

namespace detail {
std::unique_ptr<Backend> withLocalCopy(std::unique_ptr<Backend> server, const QString& path) {
    return std::make_unique<OfflineBackend>(std::move(server), path);
}
}  // namespace detail

}  // namespace docstore
