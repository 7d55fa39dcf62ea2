#include "ui/reserva.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace ui {

namespace {

constexpr char kReservada[] = "lineaReservada";

// Keeps the label's minimum height as its width and font change.
class Reserva final : public QObject {
public:
    explicit Reserva(QLabel* l) : QObject(l), l_(l) {
        setObjectName(QStringLiteral("reservaAlto"));
        l->installEventFilter(this);
    }
    static Reserva* de(QLabel* l) {
        if (auto* r = l->findChild<Reserva*>(QStringLiteral("reservaAlto"), Qt::FindDirectChildrenOnly)) return r;
        return new Reserva(l);
    }
    void poner(const QStringList& textos) {
        textos_ = textos;
        ajustar();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish: ajustar(); break;
        default: break;
        }
        return false;
    }

private:
    void ajustar() {
        const QFontMetrics fm(l_->font());
        const QMargins m = l_->contentsMargins();
        const int ancho = qMax(1, l_->width() - m.left() - m.right() - 2 * l_->margin());
        int alto = fm.height();
        for (const QString& t : textos_) {
            const int flags = l_->wordWrap() ? int(Qt::TextWordWrap) : 0;
            alto = qMax(alto, fm.boundingRect(QRect(0, 0, ancho, 100000), flags, t).height());
        }
        const int total = alto + m.top() + m.bottom() + 2 * l_->margin();
        if (l_->minimumHeight() != total) l_->setMinimumHeight(total);
    }

    QLabel* l_;
    QStringList textos_;
};

}  // namespace

void reservarLinea(QLabel* l) {
    l->setProperty(kReservada, true);
    Reserva::de(l)->poner({});
    l->show();
}

void reservarAlto(QLabel* l, const QStringList& textos) { Reserva::de(l)->poner(textos); }

bool lineaReservada(const QLabel* l) { return l->property(kReservada).toBool(); }

}  // namespace ui
