/*
 * Runs the test suite, or acts as the second client process when the first argument is
 * --docstore-child.
 */
#include "support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // mid(2) drops the program name and the switch, so runChild finds the backend at index 0.
    if (args.size() > 1 && args.at(1) == QStringLiteral("--docstore-child")) return dstest::runChild(args.mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
