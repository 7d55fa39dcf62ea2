#include "faults.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The client process of the fault tests, started again by the tests themselves.
    if (args.size() > 1 && args.at(1) == QStringLiteral("--offline-child")) return offtest::runChild(args.mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
