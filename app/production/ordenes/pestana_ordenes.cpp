/*
 * Shows the orders of the global listaOrdenes as cards and lets the user narrow them down. Typing
 * in the search and picking a chip both end in mostrarLista, which filters afresh, hands the
 * result to the model and swaps between the list and the empty text. refrescar rewrites the chip
 * counts first and then takes the same path. Opening a card or pressing the new-order button
 * starts a coroutine that holds the main screen by QPointer rather than the tab, and tells that
 * screen's tabs of the change when it is done.
 */
#include "production/ordenes/pestana_ordenes.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/roles.h"
#include "core/textos.h"
#include "production/ordenes/flujos_ordenes.h"
#include "production/produccion.h"
#include "ui/chips.h"
#include "ui/navegador.h"
#include "ui/tema.h"

namespace {
// Every card has room for the five lines an order shows at most, so the list lays out its
// thousands of rows at once.
constexpr int kLineasOrden = 5;

ui::DatosCarta datosDe(const OrdenProduccion& o) {
    const TarjetaOrden t = tarjetaOrden(o);
    ui::DatosCarta d;
    d.titulo = t.titulo;
    d.lineas = t.lineas;
    d.chips = {{t.chip, tema::color(t.colorChip)}};
    return d;
}

// The main screen's flows: an order's detail, opened with the route and waited for.
QCoro::Task<> abrirDetalleOrden(QPointer<QWidget> pantalla, std::shared_ptr<OrdenProduccion> orden,
                                std::shared_ptr<Usuario> usuario) {
    // Both look-ups come before the wait: a screen that is gone, one without a navigator, or an
    // order that vigente no longer finds ends the flow with nothing opened.
    Navegador* nav = pantalla ? Navegador::de(pantalla) : nullptr;
    const auto actual = vigente(listaOrdenes, orden);
    if (!nav || !actual) co_return;
    co_await nav->abrir(nuevaPantallaDetalleOrden(actual, usuario));
    ui::Pestana::cambiaronEn(pantalla);
}

QCoro::Task<> crearOrden(QPointer<QWidget> pantalla, std::shared_ptr<Usuario> usuario) {
    if (!pantalla) co_return;
    const auto hecha = co_await nuevaOrden(QPointer<QObject>(pantalla.data()), usuario->nombre,
                                           preguntasOrdenNuevaConDialogo(pantalla));
    // A new-order flow that ends without a result leaves the tabs as they are.
    if (hecha) ui::Pestana::cambiaronEn(pantalla);
}
}  // namespace

QVariant ModeloOrdenes::data(const QModelIndex& i, int rol) const {
    // A row past the end or a null entry gives an empty QVariant, so the dereference below is
    // always of a real order.
    if (!i.isValid() || i.row() >= int(lista_.size()) || !lista_[i.row()]) return {};
    const OrdenProduccion& o = *lista_[i.row()];
    switch (rol) {
    case Qt::DisplayRole: return QStringLiteral("Order #") + o.numeroOrden;
    case Qt::AccessibleTextRole: {
        const TarjetaOrden t = tarjetaOrden(o);
        // Read out as title, lines, then chip, parted by commas. It comes from the same
        // tarjetaOrden as the painted card, so a change there reaches both.
        return (QStringList{t.titulo} + t.lineas + QStringList{t.chip}).join(QStringLiteral(", "));
    }
    default: return {};
    }
}

bool PestanaOrdenes::puedeEditar(const QString& rol) { return esRolEditorProduccion(rol); }

PestanaOrdenes::PestanaOrdenes(QWidget* pantalla, std::shared_ptr<Usuario> usuario)
    : PestanaCartas(QStringLiteral("pestanaOrdenes")), pantalla_(pantalla), usuario_(std::move(usuario)),
      filtro_(FiltroOrden::todo) {
    busqueda_ = ponerBusqueda(QStringLiteral("busquedaOrdenes"), QStringLiteral("borrarBusquedaOrdenes"),
                              ::tr(QStringLiteral("Search order, client, part, PO, machine..."),
                                   QStringLiteral("Buscar orden, cliente, parte, PO, máquina...")));
    // mostrarLista needs modelo_ and the list, which are made further down, so nothing in between
    // may set the search text or pick a chip.
    connect(busqueda_, &QLineEdit::textChanged, this, [this] { mostrarLista(); });
    chips_ = ponerChips(QStringLiteral("chipsOrdenes"), ::tr(QStringLiteral("Order status"), QStringLiteral("Estado de la orden")));
    connect(chips_, &ui::FilaChips::elegido, this, [this](int i) {
        filtro_ = FiltroOrden::todos().value(i, QString(FiltroOrden::todo));
        mostrarLista();
    });
    if (puedeEditar(usuario_->rol)) {
        QHBoxLayout* f = fila();
        f->addStretch(1);
        // The click handler captures copies, and crearOrden takes its arguments by value, so a
        // running flow never reaches back into this tab.
        QPointer<QWidget> p = pantalla_;
        auto u = usuario_;
        connect(botonNuevo(f, ::tr(QStringLiteral("New order"), QStringLiteral("Nueva orden")), QStringLiteral("botonNuevaOrden")),
                &QPushButton::clicked, this, [p, u] { crearOrden(p, u); });
    }

    modelo_ = new ModeloOrdenes(this);
    ponerLista(QStringLiteral("listaOrdenes"), ::tr(QStringLiteral("Orders"), QStringLiteral("Órdenes")), modelo_,
               [this](const QModelIndex& i) {
                   // value() gives a null pointer for a row out of range, which is drawn as a
                   // blank card.
                   const auto o = modelo_->lista().value(i.row());
                   return o ? datosDe(*o) : ui::DatosCarta{};
               },
               [this](const QModelIndex& i) { abrirOrden(modelo_->lista().value(i.row())); }, QStringLiteral("sinOrdenes"));
    tarjeta_->lineasFijas = kLineasOrden;
    // QListView then measures one row and uses that size for all, which holds only while
    // lineasFijas gives a two-line card the height of a five-line one.
    vista_->setUniformItemSizes(true);
    // The list ends above the main screen's floating button, which would cover its last card.
    if (rolEditaMateriales(usuario_->rol)) columna_->setContentsMargins(0, 12, 0, ui::kPieBotonFlotante);
    // Filled when first shown (ui::Pestana): a tab never opened costs nothing.
}

ListaOrdenes PestanaOrdenes::filtradas() { return buscador_.filtrar(listaOrdenes, filtro_, busqueda_->text()); }

void PestanaOrdenes::refrescar() {
    const ConteosOrdenes n = conteosOrdenesActuales();
    const QList<QString> filtros = FiltroOrden::todos();
    QList<QString> etiquetas;
    for (int i = 0; i < filtros.size(); ++i) etiquetas << filtros[i] + QStringLiteral(" (") + QString::number(n[size_t(i)]) + u')';
    chips_->poner(etiquetas);
    // The labels have just been replaced, so the selection is set again from filtro_, which holds
    // the choice between refreshes.
    chips_->seleccionar(int(filtros.indexOf(filtro_)));
    mostrarLista();
}

void PestanaOrdenes::mostrarLista() {
    ListaOrdenes l = filtradas();
    // Read before the move below, after which l can no longer be relied on.
    const bool vacia = l.isEmpty();
    modelo_->poner(std::move(l));
    // The text depends on the whole store, not on the filtered list: with 40 orders and a search
    // that matches none it says "No orders found", and only an empty store says "No orders yet".
    mostrar(vacia, listaOrdenes.isEmpty() ? ::tr(QStringLiteral("No orders yet"), QStringLiteral("Aún no hay órdenes"))
                                          : ::tr(QStringLiteral("No orders found"), QStringLiteral("No se encontraron órdenes")));
}

void PestanaOrdenes::abrirOrden(std::shared_ptr<OrdenProduccion> o) {
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle.
    if (o) abrirDetalleOrden(pantalla_, std::move(o), usuario_);
}

ui::Pestana* nuevaPestanaOrdenes(QWidget* pantalla, std::shared_ptr<Usuario> usuario) {
    // pantalla is only remembered, not made the Qt parent, so the caller has to give the tab an
    // owner.
    return new PestanaOrdenes(pantalla, std::move(usuario));
}
