// A test app module: once its window shows, opens a window-modal dialog over it and says when the
// dialog is open and when it has been dismissed. With QUARNEL_TEST_TAP_CLOSES=1 the dialog asks
// to be closed by a tap behind it.
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <lumeron/lumeron.h>

extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext* context) {
    QWidget* view = lumeron::View::fromHandle(context->view);
    auto* poll = new QTimer(view);
    QObject::connect(poll, &QTimer::timeout, view, [view, poll] {
        QWidget* window = view->window();
        if (!window->isVisible()) return;
        poll->stop();
        auto* d = new QDialog(window);
        d->setWindowTitle(QStringLiteral("modal"));
        d->resize(300, 200);
        if (qEnvironmentVariable("QUARNEL_TEST_TAP_CLOSES") == QLatin1String("1")) d->setProperty(lumeron::kDismissOnOutsideTap, true);
        QObject::connect(d, &QDialog::rejected, [] {
            std::printf("dialog dismissed\n");
            std::fflush(stdout);
        });
        d->open();
        std::printf("dialog open\n");
        std::fflush(stdout);
    });
    poll->start(20);
    return 0;
}
