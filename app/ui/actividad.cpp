#include "ui/actividad.h"

#include <QCoreApplication>
#include <QInputEvent>

namespace {
quint64 g_pulsaciones = 0;
std::function<void()> g_alTocar;
}  // namespace

GanchoActividad::GanchoActividad(std::function<void()> alPulsar, QObject* parent)
    : QObject(parent), alPulsar_(std::move(alPulsar)) {
    setObjectName(QStringLiteral("ganchoActividad"));
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

GanchoActividad::~GanchoActividad() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

quint64 GanchoActividad::pulsaciones() { return g_pulsaciones; }
void GanchoActividad::setAlTocar(std::function<void()> fn) { g_alTocar = std::move(fn); }

bool GanchoActividad::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: {
        // A press reaches the window and then each widget up the chain that passes it on, a
        // double click comes with its press, a touch with the mouse press made from it: count
        // one pointer-down per time stamp.
        if (!o->isWidgetType()) break;
        const quint64 marca = static_cast<const QInputEvent*>(e)->timestamp();
        if (hayUltima_ && marca == ultimaMarca_ && marca != 0) break;
        hayUltima_ = true;
        ultimaMarca_ = marca;
        ++g_pulsaciones;
        if (alPulsar_) alPulsar_();
        if (g_alTocar) g_alTocar();
        break;
    }
    default:
        break;
    }
    return false;  // never consumed
}
