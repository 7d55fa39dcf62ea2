#include "ui/tarjeta.h"

#include "ui/navegador.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QToolButton>

void estiloTarjeta(QFrame* marco) {
    marco->setProperty("tarjeta", true);
    marco->setAttribute(Qt::WA_StyledBackground, true);
}

void estiloClaro(QFrame* marco) {
    marco->setProperty("claro", true);
    marco->setAttribute(Qt::WA_StyledBackground, true);
}

void estiloPantalla(QWidget* pantalla) {
    pantalla->setProperty("pantalla", true);
    pantalla->setAttribute(Qt::WA_StyledBackground, true);
}

Tarjeta::Tarjeta(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tarjeta"));
    estiloTarjeta(this);
}

BarraApp::BarraApp(const QString& titulo, bool conVolver, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("barraApp"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(56);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(conVolver ? 4 : 16, 0, 12, 0);
    l->setSpacing(8);
    if (conVolver) {
        volver_ = new QToolButton(this);
        volver_->setObjectName(QStringLiteral("botonVolver"));
        volver_->setText(QStringLiteral("←"));
        volver_->setToolTip(QStringLiteral("Back"));
        volver_->setCursor(Qt::PointingHandCursor);
        l->addWidget(volver_);
        connect(volver_, &QToolButton::clicked, this, [this] {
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
    }
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("tituloBarra"));
    l->addWidget(titulo_, 1);
    acciones_ = new QHBoxLayout;
    acciones_->setSpacing(8);
    l->addLayout(acciones_);
}

void BarraApp::setTitulo(const QString& titulo) { titulo_->setText(titulo); }

void BarraApp::agregarAccion(QWidget* w) {
    w->setParent(this);
    acciones_->addWidget(w, 0, Qt::AlignVCenter);
}
