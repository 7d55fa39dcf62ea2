// A test app module: prints the arguments its entry got and the window it was shown in, then
// closes that window like a user would.
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <lumeron/lumeron.h>

extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext* context) {
    std::printf("args:");
    for (int i = 0; i < context->argc; ++i) std::printf(" [%s]", context->argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    QWidget* view = lumeron::View::fromHandle(context->view);
    auto* root = new QWidget(view);
    root->setObjectName(QStringLiteral("argsRoot"));
    auto* poll = new QTimer(view);
    QObject::connect(poll, &QTimer::timeout, view, [view, poll] {
        QWidget* window = view->window();
        if (!window->isVisible()) return;
        poll->stop();
        // Where its frame is, and the size of what it holds.
        const QPoint at = window->frameGeometry().topLeft();
        std::printf("window: %s %d,%d %dx%d view %dx%d\n", qPrintable(window->windowTitle()), at.x(), at.y(),
                    window->width(), window->height(), view->width(), view->height());
        std::fflush(stdout);
        window->close();
    });
    poll->start(20);
    return 0;
}
