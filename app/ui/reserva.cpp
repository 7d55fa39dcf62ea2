#include "ui/reserva.h"

#include <QEvent>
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
        // Measured by a label like this one, so the room is what this one takes for the text.
        QLabel prueba;
        prueba.setFont(l_->font());
        prueba.setWordWrap(l_->wordWrap());
        prueba.setContentsMargins(l_->contentsMargins());
        prueba.setMargin(l_->margin());
        prueba.setIndent(l_->indent());
        prueba.setTextFormat(l_->textFormat());
        const int ancho = qMax(1, l_->width());
        int alto = 0;
        for (const QString& t : textos_.isEmpty() ? QStringList{QStringLiteral("X")} : textos_) {
            prueba.setText(t);
            alto = qMax(alto, l_->wordWrap() ? prueba.heightForWidth(ancho) : prueba.sizeHint().height());
        }
        if (l_->minimumHeight() == alto) return;
        l_->setMinimumHeight(alto);
        // A label keeps the size hint it worked out (which takes in its minimum) until something of
        // its own changes: this makes it work it out again.
        l_->setIndent(l_->indent());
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
