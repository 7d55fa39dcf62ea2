#pragma once
// Bare programs doing what the document database does, with nothing of it in between: the
// floors that the benchmarks print their figures against.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace anchors {

struct Read {
    double ms = 0;
    std::size_t rows = 0;
    std::size_t bytes = 0;  // document bytes copied out
};

// A fresh connection and a fresh thread read every live row of the given collections from a
// document database file (its docs table) with plain SQLite, each row's identifier, data and
// change number copied out into memory, in identifier order.
Read sqliteSelect(const QString& path, const QStringList& collections);

// The bytes of document data stored in a document database file, all of it and the part under
// collections whose path ends with suffix (e.g. "/fotos").
struct Stored {
    std::size_t bytes = 0, part = 0;
};
Stored sqliteStored(const QString& path, const QString& suffix);

// This process's resident memory, in bytes.
std::size_t residentBytes();

struct PgParams {
    QString host, port, database, user;
    bool valid() const { return !host.isEmpty(); }
};
PgParams pgFromEnvironment();  // QUARNEL_TEST_PG_*
// The same read from a PostgreSQL server (binary results).
Read pgSelect(const PgParams& pg, const QStringList& collections);

struct Latency {
    double median = 0, p99 = 0, max = 0;
    int count = 0;
    int over20ms = 0;
};

// A commit in this process seen by another process: it waits for changes of the write-ahead
// log (inotify), then watches the data version closely until the commit shows, reads the row
// and answers with a commit of its own. dir holds the database file.
Latency sqliteCommitSeen(const QString& dir, int changes);
// The same over PostgreSQL: a transaction that takes a change number, writes a row and
// notifies; the other process listens, fetches the rows after the number it has seen and
// answers the same way.
Latency pgNotifySeen(const PgParams& pg, int changes);

// One bare write transaction of two rows (a number raised in one, a row added), back to back:
// with plain SQLite in a file of dir (WAL, full synchronisation, as the layer's), and over
// PostgreSQL (the change number taken first, as the layer does). Milliseconds per commit.
Latency sqliteBareTransaction(const QString& dir, int rounds);
Latency pgBareTransaction(const PgParams& pg, int rounds);

// The other process of the two above. Call first thing in main(): returns -1 when argv does
// not ask for it, else the exit status.
int childMain(int argc, char** argv);

double percentile(std::vector<double> v, double p);
// "12.3 ms (floor 4.1 ms, 3.0x)"
QString withFloor(double value, double floor, const char* unit = "ms");

}  // namespace anchors
