// quarnel: opens the main window, starts the engine with the app module inside it, registers
// the native services and runs the event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lumeron_window.h"

namespace {

// Without a display Qt gives up with a fatal message; that is a window that cannot be
// created, so it ends with the same code as the other start failures.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "quarnel: the window cannot be created\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The app module gets the arguments as given, before Qt takes its own options out.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("quarnel"));

    LumeronProjectRef project = LumeronProjectCreateFromDataFolder("data");
    std::vector<const char*> argp;
    for (const std::string& a : args) argp.push_back(a.c_str());
    LumeronProjectSetArguments(project, int(argp.size()), argp.data());

    auto* window = new LumeronWindow(project);
    if (!window->open(QStringLiteral("quarnel"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "quarnel: cannot start: %s\n", qUtf8Printable(window->error()));
        delete window;
        return 1;
    }
    int rc = app.exec();
    delete window;
    return rc;
}
