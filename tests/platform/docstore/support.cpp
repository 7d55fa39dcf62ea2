/*
 * Lets the same database tests run against each backend, and supplies the child side of the
 * two-process tests. makeEnv picks an Env, whose clients all open one common database. For a child
 * process the connection is flattened by childArgs into six positional strings; settingsFromArgs
 * rebuilds the settings from them, and runChild reads its mode and collection path from the two
 * places after. The order and number of those strings must therefore stay the same in all of these
 * functions.
 */
#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <set>

namespace dstest {

using namespace docstore;

// The name starts with a letter whatever autoId returns; the Postgres answer test also uses it, in
// lower case, as an unquoted schema name.
QString uniqueRoot() { return QStringLiteral("t_") + autoId(); }

namespace {

// All clients connect to one server object inside this process, so childArgs keeps its empty
// default and there is no child to start.
class MemoryEnv final : public Env {
public:
    std::shared_ptr<Database> client() override { return server_->connect(); }
    std::shared_ptr<Database> unreachableClient() override {
        auto c = server_->connect();
        Faults f;
        f.unreachable = true;
        server_->setFaults(*c, f);
        return c;
    }
    bool dropConnection(const Database& c) override {
        // Out of reach for a moment, then back: changes made meanwhile must still arrive.
        Faults f;
        f.unreachable = true;
        server_->setFaults(c, f);
        // The timer holds its own share of the server, so the server outlives this Env if need be.
        // The call returns with the outage still on; it ends 300 ms later, and only if the caller
        // keeps the event loop turning.
        auto server = server_;
        const Database* client = &c;
        QTimer::singleShot(300, [server, client] { server->clearFaults(*client); });
        return true;
    }
    std::shared_ptr<MemoryServer> server_ = MemoryServer::create();
};

// The database file lies in a temporary folder that is deleted with this object, so clients should
// be gone before the Env is.
class SqliteEnv final : public Env {
public:
    SqliteEnv() { path_ = dir_.filePath(QStringLiteral("store.sqlite")); }
    std::shared_ptr<Database> client() override {
        Settings s;
        s.backend = QStringLiteral("sqlite");
        s.sqlitePath = path_;
        return open(s);
    }
    std::shared_ptr<Database> unreachableClient() override {
        Settings s;
        s.backend = QStringLiteral("sqlite");
        // No folder can be created under /proc, not even by root, so opening this path fails
        // whoever runs the tests.
        s.sqlitePath = QStringLiteral("/proc/no-such-place/store.sqlite");
        return open(s);
    }
    QStringList childArgs() const override {
        // The four empty strings hold the places of the Postgres host, port, database and user, so
        // that the mode and the path still land at indexes 6 and 7.
        return {QStringLiteral("sqlite"), path_, {}, {}, {}, {}};
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

class PostgresEnv final : public Env {
public:
    PostgresEnv() {
        host_ = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
        port_ = qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
        db_ = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
        user_ = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
    }
    std::string skipReason() const override {
        if (host_.isEmpty() || db_.isEmpty()) return "QUARNEL_TEST_PG_HOST/DATABASE are not set (run scripts/test.sh)";
        return {};
    }
    Settings settings() const {
        Settings s;
        s.backend = QStringLiteral("postgres");
        s.pgHost = host_;
        s.pgPort = port_;
        s.pgDatabase = db_;
        s.pgUser = user_;
        // Each client gets a name of its own, by which dropConnection finds its sessions on the
        // server and leaves those of other tests alone.
        s.applicationName = QStringLiteral("quarnel-test-") + autoId();
        return s;
    }
    std::shared_ptr<Database> client() override {
        Settings s = settings();
        auto c = open(s);
        // Only clients made here are recorded. For one from unreachableClient the lookup in
        // dropConnection finds nothing and returns false.
        names_[c.get()] = s.applicationName;
        return c;
    }
    std::shared_ptr<Database> unreachableClient() override {
        Settings s = settings();
        s.pgPort = QStringLiteral("1");
        return open(s);
    }
    QStringList childArgs() const override { return {QStringLiteral("postgres"), {}, host_, port_, db_, user_}; }
    bool dropConnection(const Database& c) override {
        auto it = names_.find(&c);
        if (it == names_.end()) return false;
        // These byte arrays must live until the connection call returns, because the values array
        // holds bare pointers into them.
        const QByteArray host = host_.toUtf8(), port = port_.toUtf8(), db = db_.toUtf8(), user = user_.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", nullptr};
        const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
        PGconn* side = PQconnectdbParams(keys, values, 0);
        if (PQstatus(side) != CONNECTION_OK) {
            PQfinish(side);
            return false;
        }
        const QByteArray name = it->second.toUtf8();
        const char* params[] = {name.constData()};
        PGresult* r = PQexecParams(side,
                                   "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = $1",
                                   1, nullptr, params, nullptr, nullptr, 0);
        // The query counts the sessions that carried the client's name; zero means there was
        // nothing to cut, which is reported as false.
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)).toInt() > 0;
        PQclear(r);
        PQfinish(side);
        return ok;
    }

private:
    QString host_, port_, db_, user_;
    std::map<const Database*, QString> names_;
};

}  // namespace

// Any name other than memory or sqlite gives the Postgres environment, a misspelt one included.
std::unique_ptr<Env> makeEnv(const std::string& backend) {
    if (backend == "memory") return std::make_unique<MemoryEnv>();
    if (backend == "sqlite") return std::make_unique<SqliteEnv>();
    return std::make_unique<PostgresEnv>();
}

// QStringList::value gives an empty string for an index past the end, so a short list leaves the
// later settings empty.
Settings settingsFromArgs(const QStringList& a) {
    Settings s;
    s.backend = a.value(0);
    s.sqlitePath = a.value(1);
    s.pgHost = a.value(2);
    s.pgPort = a.value(3);
    s.pgDatabase = a.value(4);
    s.pgUser = a.value(5);
    return s;
}

// The second client of the two-process tests. "echo COLLECTION": answers every ping-N with
// pong-N carrying the same data, deletes pong-N when ping-N goes, and ends at "quit".
int runChild(const QStringList& args) {
    const Settings s = settingsFromArgs(args);
    // Indexes 0 to 5 are the connection settings. The exit code is 2 for an unknown mode, 3 when
    // no quit document appears within 60 seconds, and 0 otherwise.
    const QString mode = args.value(6), path = args.value(7);
    auto db = open(s);
    if (mode != QStringLiteral("echo")) return 2;
    CollectionReference coll = db->collection(path);
    bool ready = false, quit = false;
    std::set<QString> answered;
    auto reg = coll.addSnapshotListener(
        [&](const QuerySnapshot& snap) {
            // The first snapshot proves that the listener works, so only then is the parent told.
            // The flush is needed because output to a pipe is buffered.
            if (!ready) {
                ready = true;
                std::printf("ready\n");
                std::fflush(stdout);
            }
            std::set<QString> pings;
            for (const DocumentSnapshot& d : snap) {
                if (d.id() == QStringLiteral("quit")) quit = true;
                if (!d.id().startsWith(QStringLiteral("ping-"))) continue;
                pings.insert(d.id());
                // The insert succeeds only the first time an id is seen, so the later snapshots,
                // such as those caused by the pongs themselves, do not answer it again. For
                // ping-7, mid(5) leaves 7 and the answer goes to pong-7.
                if (answered.insert(d.id()).second)
                    (void)coll.document(QStringLiteral("pong-") + d.id().mid(5)).set(d.data());
            }
            // Compares what was answered with what is still there. Forgetting the id along with
            // its pong means that a ping created again under the same name is answered again.
            // erase returns the next iterator, so the loop advances in only one branch.
            for (auto it = answered.begin(); it != answered.end();) {
                if (!pings.count(*it)) {
                    (void)coll.document(QStringLiteral("pong-") + it->mid(5)).remove();
                    it = answered.erase(it);
                } else {
                    ++it;
                }
            }
        },
        [](const Status& e) {
            std::fprintf(stderr, "listener error: %s\n", qPrintable(e.message()));
        });
    // The flag is tested between turns of the loop, so pings that arrive in the same snapshot as
    // quit are still answered.
    if (!spinUntil([&] { return quit; }, 60000)) return 3;
    // Let the last writes go out before closing.
    spinFor(100);
    return 0;
}

}  // namespace dstest
