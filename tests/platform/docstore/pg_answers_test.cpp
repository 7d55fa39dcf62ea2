// The shared server: its answers are checked before they are read (tables changed by someone
// else give a clear failure, never a read past the end of a value), and the link can be encrypted.
#include "support.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace docstore;
using namespace dstest;

namespace {

bool runSql(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
}

TEST(PostgresAnswers, ChangeNumbersOfAnotherTypeAreRefused) {
    const QByteArray host = qgetenv("QUARNEL_TEST_PG_HOST"), port = qgetenv("QUARNEL_TEST_PG_PORT"),
                     dbname = qgetenv("QUARNEL_TEST_PG_DATABASE"), user = qgetenv("QUARNEL_TEST_PG_USER");
    if (host.isEmpty() || dbname.isEmpty()) GTEST_SKIP() << "QUARNEL_TEST_PG_HOST/DATABASE are not set (run scripts/test.sh)";
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), port.constData(), dbname.constData(), user.constData(), nullptr};
    PGconn* side = PQconnectdbParams(keys, values, 0);
    ASSERT_EQ(PQstatus(side), CONNECTION_OK);
    PQsetNoticeProcessor(side, [](void*, const char*) {}, nullptr);
    // The layout's tables in a schema of their own, with 4-byte change numbers.
    const QByteArray schema = uniqueRoot().toLower().toLatin1();
    ASSERT_TRUE(runSql(side, "CREATE SCHEMA " + schema + ";"
                             "CREATE TABLE " + schema + ".docstore_meta(k integer PRIMARY KEY, seq integer NOT NULL);"
                             "INSERT INTO " + schema + ".docstore_meta VALUES (1, 5);"
                             "CREATE TABLE " + schema + ".docstore_docs(coll bytea NOT NULL, id bytea NOT NULL, data bytea,"
                             " seq integer NOT NULL, PRIMARY KEY (coll, id));"
                             "INSERT INTO " + schema + ".docstore_docs VALUES ('c', 'd', '\\x0100', 5);"));
    qputenv("PGOPTIONS", "-c search_path=" + schema);
    {
        Settings s;
        s.backend = QStringLiteral("postgres");
        s.pgHost = QString::fromUtf8(host);
        s.pgPort = QString::fromUtf8(port);
        s.pgDatabase = QString::fromUtf8(dbname);
        s.pgUser = QString::fromUtf8(user);
        auto db = open(s);
        auto read = await(db->collection(QStringLiteral("c")).get(Source::Server));
        EXPECT_EQ(read.status().code(), Code::Internal);
        EXPECT_TRUE(read.status().message().contains(QStringLiteral("unexpected type"))) << qPrintable(read.status().message());
        const Status write = awaitWrite(db->collection(QStringLiteral("c")).document(QStringLiteral("e")).set({{"v", 1}}));
        EXPECT_EQ(write.code(), Code::Internal) << qPrintable(write.message());
    }
    qunsetenv("PGOPTIONS");
    const QByteArray count = "SELECT count(*) FROM " + schema + ".docstore_docs WHERE id = 'e'";
    PGresult* r = PQexec(side, count.constData());
    EXPECT_EQ(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
    PQclear(r);
    runSql(side, "DROP SCHEMA " + schema + " CASCADE");
    PQfinish(side);
}

}  // namespace

// The shared server is reached over the plant's network: the client library can encrypt
// (a server that offers it is used encrypted; PGSSLMODE=require insists).
TEST(PostgresClient, CanEncryptConnections) {
    const char* library = PQsslAttribute(nullptr, "library");
    EXPECT_STREQ(library ? library : "", "OpenSSL");
}
