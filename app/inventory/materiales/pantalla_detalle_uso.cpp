// Where the material is used: the machines running it now, and the distinct past deliveries.
#include "inventory/materiales/pantalla_detalle.h"

#include "core/formato.h"
#include "core/textos.h"
#include "ui/fotos_pintadas.h"
#include "ui/tarjetas_pintadas.h"
#include "inventory/reglas/uso.h"
#include "production/produccion.h"
#include "ui/fila.h"
#include "ui/tarjeta.h"
#include "ui/texto_acotado.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString lb(double v) { return fmtLb(v) + QStringLiteral(" lb"); }

// Builds the card of one machine running the material now. salidas are the movements from which
// the amount delivered to it is worked out.
QWidget* tarjetaEnUso(PantallaDetalle* pantalla, const std::shared_ptr<Maquina>& maq, const ListaMovimientos& salidas,
                      QWidget* parent) {
    auto* t = new Tarjeta(parent);
    t->setObjectName(QStringLiteral("tarjetaEnUso"));
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(0);
    auto* badge = new QLabel(::tr("IN USE NOW", "EN USO AHORA"), t);
    badge->setObjectName(QStringLiteral("insigniaEnUso"));
    v->addWidget(badge, 0, Qt::AlignLeft);
    v->addSpacing(8);
    // first() needs a list that is not empty; a machine without photos gets a card without the
    // picture and its spacing.
    if (!maq->fotos.isEmpty()) {
        auto* foto = new FotoCubierta(QStringLiteral("maq:") + maq->nombre, maq->fotos.first(), 110, 8, t);
        foto->setObjectName(QStringLiteral("fotoMaquina"));
        v->addWidget(foto);
        v->addSpacing(6);
    }
    v->addWidget(_fila(::tr("Machine", "Máquina"), maq->nombre));
    v->addWidget(_fila(::tr("Order", "Orden"), maq->usoOrden));
    v->addWidget(_fila(::tr("Mold", "Molde"), textoMolde(maq->usoMoldeCodigo)));
    const double entregado = entregadoAMaquina(*maq, salidas);
    // The three figures appear together or not at all. With 500 delivered and 180 used, the last
    // row shows 320 still at the machine; with nothing delivered there is no balance to show.
    if (entregado > 0) {
        const double usado = materialConsumido(*maq);
        v->addWidget(_fila(QStringLiteral("Delivered to machine"), lb(entregado)));
        v->addWidget(_fila(::tr("Used so far", "Usado hasta ahora"), lb(usado)));
        v->addWidget(_fila(QStringLiteral("Still at machine"), lb(entregado - usado)));
    }
    auto* ver = new QPushButton(::tr("View machine", "Ver máquina"), t);
    ver->setObjectName(QStringLiteral("botonVerMaquina"));
    // Each card's button has the same visible text, so the machine's name is added for screen
    // readers to tell them apart.
    ver->setAccessibleName(ver->text() + QLatin1Char(' ') + ui::acotar(maq->nombre, 200));
    ver->setProperty("variante", "tonal");
    ver->setCursor(Qt::PointingHandCursor);
    QPointer<PantallaDetalle> self(pantalla);
    // Capturing the shared pointer keeps the machine alive as long as the button, even if the list
    // it came from is replaced.
    QObject::connect(ver, &QPushButton::clicked, pantalla, [self, maq] {
        if (self) self->_verMaquina(maq);
    });
    v->addSpacing(8);
    v->addWidget(ver);
    return t;
}

}  // namespace

// Puts the machines in use first and the past deliveries after them, in a widget returned without
// a parent for the caller to place.
QWidget* PantallaDetalle::_seccionUso() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("seccionUso"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("Where it's used"), w);
    titulo->setProperty("rol", "encabezado");
    v->addWidget(titulo);

    const ListaMaquinas& enUso = _enUso;
    const ListaMovimientos entradas = entradasDeUso(_propios, _material->codigo);
    // The message needs both sources empty: a material running now with no past delivery, or the
    // reverse, still gets its section.
    if (enUso.isEmpty() && entradas.isEmpty()) {
        auto* nada = new QLabel(::tr("Not used yet", "Aún no se usa"), w);
        nada->setObjectName(QStringLiteral("sinUso"));
        nada->setProperty("rol", "secundario");
        v->addWidget(nada);
        return w;
    }
    // The cards receive _deLasOrdenes, not the _propios used for the history above, as the
    // movements from which deliveries are summed.
    for (const auto& maq : enUso) v->addWidget(tarjetaEnUso(this, maq, _deLasOrdenes, w));
    // The heading depends on the list, so it does not stand alone over nothing.
    if (!entradas.isEmpty()) {
        auto* sub = new QLabel(::tr("Usage history", "Historial de uso"), w);
        sub->setObjectName(QStringLiteral("historialUso"));
        v->addWidget(sub);
        std::vector<TarjetaPintada> tarjetas;
        tarjetas.reserve(size_t(entradas.size()));
        for (const auto& mv : entradas) {
            TarjetaPintada t;
            // Only rows are filled in here; unlike the cards of the movement dialog, these get no
            // title, sign or photo.
            t.filas = {{QStringLiteral("Machine"), maquinaDeUso(*mv)},
                       {::tr("Mold", "Molde"), textoMolde(mv->moldeCodigo)},
                       {::tr("Order", "Orden"), mv->orden},
                       {::tr("Date & time", "Fecha y hora"), fmtFechaHora(mv->fechaHora)}};
            tarjetas.push_back(std::move(t));
        }
        // The cards are moved into the list widget, so the local vector must not be used after
        // this.
        auto* lista = new ListaTarjetas(std::move(tarjetas), w);
        lista->setObjectName(QStringLiteral("tarjetasUso"));
        v->addWidget(lista);
    }
    return w;
}
