/*
 * Lays out a bar in one row: an optional back button, start widgets, a title that stretches, then
 * actions and chip. Start widgets go in at a running index, while the rest are appended, so the
 * two groups keep their own order whatever the order of calls. The back button either emits a
 * signal or closes the screen itself.
 */
#include "ui/barra_app.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QToolButton>

#include "ui/botones.h"
#include "ui/chip_usuario.h"
#include "ui/idioma.h"
#include "ui/navegador.h"
#include "ui/texto_acotado.h"

BarraApp::BarraApp(const QString& titulo, bool conVolver, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("barraApp"));
    setAttribute(Qt::WA_StyledBackground);
    fila_ = new QHBoxLayout(this);
    // The main screen's bar (no back) spaces its logo, name and actions a little wider.
    fila_->setContentsMargins(conVolver ? 6 : 14, 8, conVolver ? 12 : 10, 8);
    fila_->setSpacing(conVolver ? 8 : 10);
    if (conVolver) {
        volver_ = ui::botonAccion(this, QStringLiteral("botonAtras"), iconos::Tipo::Atras, ui::texto("Back", "Atrás"));
        connect(volver_, &QToolButton::clicked, this, [this] {
            // The connection is looked up at each click, so a listener connected after
            // construction still takes over. With one connected the bar closes nothing: that is
            // left to the listener.
            if (isSignalConnected(QMetaMethod::fromSignal(&BarraApp::volverPulsado))) {
                emit volverPulsado();
                return;
            }
            // The screen the bar is on is the ancestor whose parent is the navigator.
            for (QWidget* w = this; w; w = w->parentWidget())
                if (auto* n = qobject_cast<Navegador*>(w->parentWidget())) {
                    n->cerrar(w);
                    return;
                }
        });
        fila_->addWidget(volver_);
    }
    // 1 with a back button, 0 without. Each agregarInicio inserts here and moves it on, so start
    // widgets stay before the title in order of adding.
    posInicio_ = fila_->count();
    titulo_ = new ui::EtiquetaLinea(titulo, this);
    titulo_->setObjectName(QStringLiteral("tituloBarra"));
    // Ignored keeps a long title from widening the bar: it gets just the room the others leave,
    // and its stretch of 1 pushes later widgets to the end.
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    titulo_->setVisible(!titulo.isEmpty());
    fila_->addWidget(titulo_, 1);
}

void BarraApp::setTitulo(const QString& titulo) {
    titulo_->setTexto(titulo);
    titulo_->setVisible(!titulo.isEmpty());
}

QToolButton* BarraApp::agregarAccion(const QString& nombre, iconos::Tipo icono, const QString& ayuda) {
    auto* b = ui::botonAccion(this, nombre, icono, ayuda);
    agregarWidget(b);
    return b;
}

void BarraApp::agregarChip(const QString& nombreUsuario) {
    auto* chip = chipUsuarioActual(nombreUsuario);
    // The whole name unless it is very long; a long one is cut with an ellipsis.
    chip->setMinimumWidth(std::min(chip->sizeHint().width(), 260));
    agregarWidget(chip);
}

void BarraApp::agregarWidget(QWidget* w) {
    w->setParent(this);
    fila_->addWidget(w, 0, Qt::AlignVCenter);
}

void BarraApp::agregarInicio(QWidget* w, int estirar) {
    w->setParent(this);
    fila_->insertWidget(posInicio_++, w, estirar, Qt::AlignVCenter);
}
