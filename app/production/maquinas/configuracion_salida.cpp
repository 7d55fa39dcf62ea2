// The floor's part of a stock out to an idle registered machine: the set-up, and the question
// whether the machine then stays running or paused.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/produccion.h"
#include "ui/dialogo.h"

// Until the set-up form is built, nothing is set up: the stock out's stock change and movement
// stay saved and the machine stays as it was, as after a cancelled set-up.
QCoro::Task<bool> configurarMaquinaDesdeSalida(QWidget*, std::shared_ptr<Maquina>, std::shared_ptr<Usuario>,
                                               std::shared_ptr<MaterialAlmacen>, std::shared_ptr<Molde>, QString,
                                               bool, QString, double) {
    co_return false;
}

QCoro::Task<bool> preguntarCorriendoOPausa(QWidget* contexto, std::shared_ptr<Maquina> maquina) {
    auto* d = new ui::Dialogo<bool>(contexto);
    d->setObjectName(QStringLiteral("dialogoCorriendoOPausa"));
    d->setTitulo(::tr(QStringLiteral("Machine ") + maquina->nombre + QStringLiteral(" is set up"),
                      QStringLiteral("La máquina ") + maquina->nombre + QStringLiteral(" quedó dada de alta")));
    auto* l = new QLabel(::tr("Does the machine stay running or paused?", "¿La máquina queda corriendo o en pausa?"), d);
    l->setObjectName(QStringLiteral("textoCorriendoOPausa"));
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    QPointer<ui::Dialogo<bool>> p(d);
    d->agregarBoton(::tr("Paused", "En pausa"), QStringLiteral("botonPausada"), QStringLiteral("texto"),
                    [p] { if (p) p->responder(false); });
    d->agregarBoton(::tr("Running", "Corriendo"), QStringLiteral("botonCorriendo"), QStringLiteral("coral"),
                    [p] { if (p) p->responder(true); }, true);
    // Dismissed, the machine stays running.
    co_return (co_await d->respuesta()).value_or(true);
}
