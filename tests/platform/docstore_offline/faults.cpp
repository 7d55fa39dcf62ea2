/*
 * Runs the two ends of the fault tests, a PostgreSQL server and client processes, and compares
 * what they hold. A child process issues numbered writes in runChild() and reports on its standard
 * output, where Child picks the lines up for the parent. landed() then gathers the writes of one
 * tag, with change numbers that serverSeqs() reads over a plain libpq connection, and
 * exactlyOnceInOrder() judges them. The layer's clients and the plain connection both take the
 * server's address from pgSettings(), so they look at the same database.
 */
#include "faults.h"

#include "settings/settings.h"

#include <QFileInfo>
#include <cstdio>
#include <endian.h>
#include <libpq-fe.h>
#include <signal.h>

namespace offtest {

using namespace docstore;

std::string pgSkipReason() {
    if (qEnvironmentVariable("QUARNEL_TEST_PG_HOST").isEmpty() || qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE").isEmpty())
        return "QUARNEL_TEST_PG_HOST/DATABASE are not set (run scripts/test.sh)";
    return {};
}

Settings pgSettings(const QString& localCopyPath) {
    Settings s;
    s.backend = QStringLiteral("postgres");
    s.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
    s.pgPort = qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
    s.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
    s.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
    s.connectTimeoutSeconds = 2;
    s.localCopyPath = localCopyPath;
    return s;
}

bool pgControlAvailable() {
    return !qEnvironmentVariable("QUARNEL_TEST_PG_CTL").isEmpty() && !qEnvironmentVariable("QUARNEL_TEST_PG_DATADIR").isEmpty();
}

// The script gets the command and the parent of the data folder (/tmp/c/data gives /tmp/c), and
// for a start the port as well. The wait has no time limit, so this returns only when the script
// has ended.
bool pgControl(const QString& command) {
    const QString script = qEnvironmentVariable("QUARNEL_TEST_PG_CTL");
    // The script's folder holds the cluster's data folder.
    const QString dir = QFileInfo(qEnvironmentVariable("QUARNEL_TEST_PG_DATADIR")).absolutePath();
    QStringList args{command, dir};
    if (command == QStringLiteral("start-server")) args << qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
    QProcess p;
    p.setProcessEnvironment(settings::childEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(script, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {
// The caller owns the connection and must PQfinish() it; null means no connection. libpq hands out
// an object even for a failed attempt, so that one is finished here. The byte arrays are named
// variables because values only points into them.
PGconn* side() {
    const Settings s = pgSettings();
    const QByteArray host = s.pgHost.toUtf8(), port = s.pgPort.toUtf8(), db = s.pgDatabase.toUtf8(), user = s.pgUser.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        return nullptr;
    }
    return c;
}
}  // namespace

std::map<QString, std::int64_t> serverSeqs(const QString& collection) {
    std::map<QString, std::int64_t> out;
    PGconn* c = side();
    if (!c) return out;
    const QByteArray coll = collection.toUtf8();
    const char* values[] = {coll.constData()};
    const int lengths[] = {int(coll.size())};
    // Format 1 sends the collection name as raw bytes with its length, and the last argument of
    // the call asks for binary results too, so ids and numbers come back as bytes, not as text.
    const int formats[] = {1};
    PGresult* r = PQexecParams(c, "SELECT id, seq FROM docstore_docs WHERE coll = $1 AND data IS NOT NULL", 1, nullptr,
                               values, lengths, formats, 1);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(r); ++row) {
            // A binary integer arrives in network byte order: the bytes 00 00 00 00 00 00 00 05
            // become 5 after be64toh(). memcpy is used because the value in the result need not be
            // aligned for a 64-bit read.
            std::uint64_t be;
            std::memcpy(&be, PQgetvalue(r, row, 1), 8);
            out[QString::fromUtf8(PQgetvalue(r, row, 0), PQgetlength(r, row, 0))] = std::int64_t(be64toh(be));
        }
    }
    PQclear(r);
    PQfinish(c);
    return out;
}

Landed landed(const QString& collection, const QString& tag) {
    Landed l;
    auto reader = open(pgSettings());
    auto snap = await(reader->collection(collection).get(Source::Server));
    if (!snap.ok()) return l;
    const auto seqs = serverSeqs(collection);
    // Keyed by i, so that the numbers leave in ascending i whatever order the documents came in. A
    // document without a row in seqs gets -1, which breaks the rising order when it follows a real
    // number: 7, -1, 9 is not sorted.
    std::map<std::int64_t, std::int64_t> seqOf;
    for (const auto& d : *snap) {
        // The "last" and "sum" documents carry no c field, so they are read before the tag filter
        // below skips them.
        if (d.id() == QStringLiteral("last-") + tag) l.last = d.get(QStringLiteral("v")).toInt(-1);
        if (d.id() == QStringLiteral("sum-") + tag) l.sum = d.get(QStringLiteral("n")).toInt(-1);
        if (d.get(QStringLiteral("c")).toString() != tag) continue;
        const std::int64_t i = d.get(QStringLiteral("i")).toInt(-1);
        ++l.count[i];
        auto s = seqs.find(d.id());
        seqOf[i] = s != seqs.end() ? s->second : -1;
    }
    for (const auto& [i, s] : seqOf) l.seqByI.push_back(s);
    return l;
}

::testing::AssertionResult exactlyOnceInOrder(const Landed& l, std::int64_t n) {
    // The size is compared first, then each key. With n = 3 and keys 0, 1, 3 the size fits, but
    // the third key is 3 where 2 is expected, so write 2 is reported missing. With n = 0 an empty
    // Landed passes.
    if (std::int64_t(l.count.size()) != n)
        return ::testing::AssertionFailure() << l.count.size() << " distinct writes on the server, expected " << n;
    std::int64_t expect = 0;
    for (const auto& [i, k] : l.count) {
        if (i != expect) return ::testing::AssertionFailure() << "write " << expect << " is missing";
        if (k != 1) return ::testing::AssertionFailure() << "write " << i << " is on the server " << k << " times";
        ++expect;
    }
    if (!std::is_sorted(l.seqByI.begin(), l.seqByI.end()))
        return ::testing::AssertionFailure() << "the server applied the writes out of their order";
    if (n > 0 && l.last != n - 1) return ::testing::AssertionFailure() << "the last document holds " << l.last;
    if (n > 0 && l.sum != n) return ::testing::AssertionFailure() << "the increments add up to " << l.sum << ", not " << n;
    return ::testing::AssertionSuccess();
}

// Both writes travel in one batch, so a document and its increment land together or not at all.
// The sum is merged (the last argument), which keeps the count that earlier writes built up.
WriteResult addCounted(Database& db, const CollectionReference& coll, const QString& tag, std::int64_t i) {
    WriteBatch b = db.batch();
    b.set(coll.document(), Map{{QStringLiteral("c"), Value(tag)}, {QStringLiteral("i"), Value(static_cast<long long>(i))}})
        .set(coll.document(QStringLiteral("sum-") + tag), Map{{QStringLiteral("n"), Value::increment(1)}}, true);
    return b.commit();
}

::testing::AssertionResult listenersAgree(const QString& collection, std::vector<Watch*> watches, int timeoutMs) {
    auto reader = open(pgSettings());
    std::map<QString, Map> server;
    QString why;
    // Each round reads the server afresh, since writes may still be landing. A view from the copy
    // is turned down even if its contents match, and why keeps the reason of the latest failed
    // round for the message.
    const bool ok = spinUntil(
        [&] {
            auto r = await(reader->collection(collection).get(Source::Server));
            if (!r.ok()) {
                why = r.status().message();
                return false;
            }
            server = contents(*r);
            for (std::size_t i = 0; i < watches.size(); ++i) {
                const Watch* w = watches[i];
                if (!w->last) {
                    why = QStringLiteral("listener %1 has no snapshot").arg(i);
                    return false;
                }
                if (w->last->metadata().fromCache) {
                    why = QStringLiteral("listener %1 still shows the copy").arg(i);
                    return false;
                }
                if (!sameContents(contents(*w->last), server)) {
                    why = QStringLiteral("listener %1 shows %2 documents, the server holds %3")
                              .arg(i)
                              .arg(w->last->size())
                              .arg(server.size());
                    return false;
                }
            }
            return true;
        },
        timeoutMs);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(why);
}

void note(const QString& line) {
    std::printf("[   note   ] %s\n", qPrintable(line));
    std::fflush(stdout);
}

// The exit code tells how far the client came: 2 for a wrong command, 3 when the outbox was not
// empty within 120 seconds, 4 when its listener and the server did not agree, 0 when all went
// well. With START 20 and N 25 it prints issued 30, 40 and 45.
int runChild(const QStringList& args) {
    if (args.value(0) != QStringLiteral("write")) return 2;
    const QString path = args.value(1), collection = args.value(2), tag = args.value(3);
    const int start = args.value(4).toInt(), n = args.value(5).toInt();
    auto db = open(pgSettings(path));
    auto coll = db->collection(collection);
    // Output to a pipe is buffered, and a SIGKILL throws the buffer away. Without the flush the
    // parent would miss lines about writes that were already issued.
    auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    say(QStringLiteral("outbox %1").arg(db->pendingWriteCount()));
    int next = start;
    while (next < start + n) {
        for (int k = 0; k < 10 && next < start + n; ++k, ++next) {
            (void)addCounted(*db, coll, tag, next);
            (void)coll.document(QStringLiteral("last-") + tag).set(Map{{QStringLiteral("v"), Value(next)}});
        }
        // The outbox is written on the next turn; a turn later these writes are on the disk.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        say(QStringLiteral("issued %1").arg(next));
        spinFor(3);
    }
    say(QStringLiteral("all"));
    if (!spinUntil([&] { return db->pendingWriteCount() == 0; }, 120000)) return 3;
    say(QStringLiteral("drained"));
    Watch w;
    w.start(coll);
    if (!listenersAgree(collection, {&w}, 60000)) return 4;
    say(QStringLiteral("agreed %1").arg(w.last->size()));
    return 0;
}

// The test program starts itself again. "--offline-child" must stay the first argument, because
// main() looks for it only there. Standard error goes straight to the test's own; standard output
// is kept for readLines().
Child::Child(const QString& path, const QString& collection, const QString& tag, int start, int n) {
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_.setProcessEnvironment(settings::childEnvironment());
    p_.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--offline-child"), QStringLiteral("write"), path, collection, tag, QString::number(start),
              QString::number(n)});
    p_.waitForStarted();
}

Child::~Child() {
    if (p_.state() != QProcess::NotRunning) {
        p_.kill();
        p_.waitForFinished(5000);
    }
}

void Child::poll() {
    p_.waitForReadyRead(0);
    readLines();
}

void Child::readLines() {
    // Only whole lines are taken; the start of a line waits in the buffer until its end arrives.
    // "issued " has 7 characters, so mid(7) leaves the number.
    while (p_.canReadLine()) {
        const QString line = QString::fromUtf8(p_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("issued "))) issued_ = line.mid(7).toLongLong();
        lines_ << line;
    }
}

// The search starts at the oldest line on each pass, so "issued " gives the first number ever
// printed; lastIssued() has the newest. A line without a number, such as "drained", gives 0. -1
// means the time ran out or the process ended without the line.
std::int64_t Child::waitFor(const QString& prefix, int timeoutMs) {
    std::int64_t found = -1;
    spinUntil(
        [&] {
            p_.waitForReadyRead(5);
            readLines();
            for (const QString& l : lines_)
                if (l.startsWith(prefix)) {
                    found = l.mid(prefix.size()).trimmed().toLongLong();
                    return true;
                }
            return p_.state() == QProcess::NotRunning && !p_.canReadLine();
        },
        timeoutMs);
    return found;
}

// SIGKILL leaves the client no chance to tidy up, as in a crash. The lines are read again after
// its end, so lastIssued() also covers what it printed just before it died.
void Child::kill() {
    readLines();
    ::kill(pid_t(p_.processId()), SIGKILL);
    p_.waitForFinished(10000);
    readLines();
}

::testing::AssertionResult Child::finishedOk(int timeoutMs) {
    if (!p_.waitForFinished(timeoutMs)) return ::testing::AssertionFailure() << "the client process did not end";
    readLines();
    if (p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the client process ended with " << p_.exitCode() << " ("
                                         << (p_.exitStatus() == QProcess::NormalExit ? "exit" : "crash") << "), after "
                                         << qPrintable(lines_.join(QStringLiteral(" | ")));
}

}  // namespace offtest
