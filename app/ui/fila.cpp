#include "ui/fila.h"

#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

QWidget* _fila(const QString& etiqueta, const QString& valor) {
    // Created without a parent: the caller owns it until a layout or parent takes it.
    auto* w = new QWidget;
    if (valor.isEmpty()) {
        w->setObjectName(QStringLiteral("filaVacia"));
        w->setFixedSize(0, 0);
        w->hide();
        return w;
    }
    w->setObjectName(QStringLiteral("fila"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 5, 0, 5);
    l->setSpacing(0);
    auto* e = new QLabel(etiqueta, w);
    e->setObjectName(QStringLiteral("etiquetaFila"));
    // Plain text, so characters such as < in a record's data show as typed.
    e->setTextFormat(Qt::PlainText);
    e->setFixedWidth(130);
    e->setWordWrap(true);
    e->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(tema::css(tema::blanco, 0.6)));
    // Wrapped, so what shows of a very long value is bounded: a note of a few lines is whole.
    auto* v = new QLabel(ui::acotar(valor, 2000), w);
    v->setTextFormat(Qt::PlainText);
    v->setObjectName(QStringLiteral("valorFila"));
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::ajustarAlAncho(v);
    l->addWidget(e, 0, Qt::AlignTop);
    // The stretch gives the value all width beyond the label's 130; top alignment keeps both first
    // lines level when either wraps.
    l->addWidget(v, 1, Qt::AlignTop);
    return w;
}
