/*
 * Shows the moulds as cards, flat or grouped under rack headings, and starts the flows that open
 * one, create one or change its state. A refresh filters the shared mould list, turns it into rows
 * and passes them to the model; search, chips and the rack switch all go through that same
 * refresh. Each row carries the waiting reason of the machine its mould is on, looked up by name
 * in a remembered table. A row without a mould is a heading, and the model, the drawing and the
 * actions all check for it.
 */
#include "production/moldes/pestana_moldes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/roles.h"
#include "core/textos.h"
#include "production/moldes/estado_molde.h"
#include "production/produccion.h"
#include "ui/chips.h"
#include "ui/navegador.h"
#include "ui/tema.h"

namespace {

// The machines by name as maquinaPorNombre finds them (trimmed, case ignored, the first in list
// order), made again only when the machines changed.
class MaquinasPorNombre {
public:
    const Maquina* de(const QString& nombre) {
        // Three marks guard the table: the list's fingerprint, its version and the count of
        // changes made in place. The table holds plain pointers into listaMaquinas, so a
        // difference in one of them is enough to rebuild it before it is read.
        const auto huella = indices::detalle::huellaDe(listaMaquinas);
        const auto version = indices::detalle::estado<Maquina>().version;
        if (!(huella == huella_) || version != version_ || marcas_ != marcasEnSitio<Maquina>()) {
            porNombre_.clear();
            for (const auto& m : listaMaquinas) {
                // The same trimming and lower case are applied to the name asked for, so " Press 4
                // " finds "press 4". Change both together or lookups will miss.
                const QString k = m->nombre.trimmed().toLower();
                if (!k.isEmpty() && !porNombre_.contains(k)) porNombre_.insert(k, m.get());
            }
            huella_ = huella;
            version_ = version;
            marcas_ = marcasEnSitio<Maquina>();
        }
        // A name that isn't in the table gives a null pointer.
        return porNombre_.value(nombre.trimmed().toLower());
    }

private:
    QHash<QString, const Maquina*> porNombre_;
    indices::detalle::Huella huella_;
    // Both start at the highest 64-bit value, so the first call finds a difference from any lower
    // mark and fills the table.
    std::uint64_t version_ = ~std::uint64_t(0), marcas_ = ~std::uint64_t(0);
};

// Only a mould that is on a machine can wait with it. In another state, without a machine name, or
// with a name that matches none, the reason is empty.
QString esperaDe(const Molde& k, MaquinasPorNombre& maquinas) {
    if (k.estado != EstadoMolde::enMaquina || k.maquina.isEmpty()) return {};
    const Maquina* m = maquinas.de(k.maquina);
    return m ? m->esperaMotivo : QString();
}

QCoro::Task<> abrirDetalleMolde(QPointer<QWidget> pantalla, std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario) {
    Navegador* nav = pantalla ? Navegador::de(pantalla) : nullptr;
    const auto actual = vigente(listaMoldes, molde);
    if (!nav || !actual) co_return;
    // Waits until the detail is closed, so that the tabs are told after whatever was changed in
    // it.
    co_await nav->abrir(nuevaPantallaDetalleMolde(actual, usuario));
    ui::Pestana::cambiaronEn(pantalla);
}

QCoro::Task<> cambiarEstadoDesdeMenu(QPointer<QWidget> pantalla, std::shared_ptr<Molde> molde) {
    if (!pantalla) co_return;
    // The screen is the flow's owner as well as the dialogs' parent: if it goes away, the change
    // stops at its next check.
    co_await menuEstadoMolde(QPointer<QObject>(pantalla.data()), std::move(molde), preguntasEstadoMoldeConDialogos(pantalla));
    ui::Pestana::cambiaronEn(pantalla);
}

QCoro::Task<> moldeNuevo(QPointer<QWidget> pantalla, std::shared_ptr<Usuario> usuario) {
    if (!pantalla) co_return;
    co_await dialogoMolde(pantalla, nullptr, std::move(usuario));
    ui::Pestana::cambiaronEn(pantalla);
}

}  // namespace

void ModeloMoldes::poner(QList<FilaPestanaMolde> filas) {
    // Taken while filas_ still holds the previous rows; the full redraw below is for lists that
    // kept their length.
    const bool mismoLargo = filas.size() == filas_.size();
    cambiarFilas(filas_, std::move(filas), [](const auto&, const auto&) { return false; });
    // A mould changed in place keeps its row's value: its card is drawn again all the same.
    if (marcas_ != marcasEnSitio<Molde>() && mismoLargo && !filas_.isEmpty())
        emit dataChanged(index(0), index(int(filas_.size()) - 1));
    marcas_ = marcasEnSitio<Molde>();
}

QVariant ModeloMoldes::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= int(filas_.size())) return {};
    const FilaPestanaMolde& f = filas_[i.row()];
    if (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole) return {};
    // A heading row answers both roles with the rack's title; below this line the mould is known
    // to exist.
    if (!f.molde) return tituloRack(f.rack);
    if (rol == Qt::DisplayRole) return f.molde->codigo;
    // tarjetaMolde wants a machine, but the row keeps just the reason as text. A blank machine
    // carrying that reason stands for the real one, so the row needs no pointer that could go
    // stale.
    Maquina espera({}, {}, {}, 0, 0, {}, {});
    espera.esperaMotivo = f.espera;
    const TarjetaMolde t = tarjetaMolde(*f.molde, &espera);
    return (QStringList{t.titulo} + t.lineas + QStringList{t.chip}).join(QStringLiteral(", "));
}

PestanaMoldes::PestanaMoldes(QWidget* pantalla, std::shared_ptr<Usuario> usuario)
    : PestanaCartas(QStringLiteral("pestanaMoldes")), pantalla_(pantalla), usuario_(std::move(usuario)),
      filtro_(FiltroMolde::todo) {
    busqueda_ = ponerBusqueda(QStringLiteral("busquedaMoldes"), QStringLiteral("borrarBusquedaMoldes"),
                              ::tr(QStringLiteral("Search code, mold #, part, client, machine, rack..."),
                                   QStringLiteral("Buscar código, # de molde, parte, cliente, máquina, rack...")));
    connect(busqueda_, &QLineEdit::textChanged, this, [this] { refrescar(); });
    chips_ = ponerChips(QStringLiteral("chipsMoldes"), ::tr(QStringLiteral("Mold status"), QStringLiteral("Estado del molde")));
    // The labels are put in before the signal is connected: refrescar() uses porRack_ and modelo_,
    // which are created further down, and must not run until they exist.
    chips_->poner(FiltroMolde::todos());
    connect(chips_, &ui::FilaChips::elegido, this, [this](int i) {
        filtro_ = FiltroMolde::todos().value(i, QString(FiltroMolde::todo));
        refrescar();
    });

    QHBoxLayout* acciones = fila();
    acciones->addStretch(1);
    // The button for a new mould is for the editing roles; the rack switch next to it is there for
    // everyone.
    if (esRolEditorProduccion(usuario_->rol)) {
        QPointer<QWidget> p = pantalla_;
        auto u = usuario_;
        connect(botonNuevo(acciones, ::tr(QStringLiteral("New Mold"), QStringLiteral("Nuevo molde")), QStringLiteral("botonNuevoMolde")),
                &QPushButton::clicked, this, [p, u] { moldeNuevo(p, u); });
    }
    porRack_ = new QCheckBox(::tr(QStringLiteral("Group by rack"), QStringLiteral("Agrupar por rack")), this);
    porRack_->setObjectName(QStringLiteral("agruparPorRack"));
    porRack_->setCursor(Qt::PointingHandCursor);
    porRack_->setLayoutDirection(Qt::RightToLeft);  // the label, then its switch at the right end
    acciones->addWidget(porRack_);
    connect(porRack_, &QCheckBox::toggled, this, [this] { refrescar(); });

    modelo_ = new ModeloMoldes(this);
    ponerLista(QStringLiteral("listaMoldes"), ::tr(QStringLiteral("Molds"), QStringLiteral("Moldes")), modelo_,
               [this](const QModelIndex& i) {
                   return i.row() < modelo_->filas().size() ? datos(modelo_->filas()[i.row()]) : ui::DatosCarta{};
               },
               [this](const QModelIndex& i) { abrir(modelo_->filas().value(i.row()).molde); }, QStringLiteral("sinMoldes"));
    vista_->setAltoSegunDatos(true);
    if (rolEditaMateriales(usuario_->rol)) tarjeta_->pieUltima = ui::kPieBotonFlotante;
    // Headings have no mould, so a press reported on one passes a null pointer, which menuEstado()
    // ignores.
    tarjeta_->alPulsarChip = [this](const QModelIndex& i) { menuEstado(modelo_->filas().value(i.row()).molde); };
}

ListaMoldes PestanaMoldes::filtrados() const { return moldesFiltrados(listaMoldes, filtro_, busqueda_->text()); }

ui::DatosCarta PestanaMoldes::datos(const FilaPestanaMolde& f) const {
    ui::DatosCarta d;
    // A heading fills in its title alone and returns before the mould is used.
    if (!f.molde) {
        d.cabecera = tituloRack(f.rack);
        return d;
    }
    const Molde& k = *f.molde;
    Maquina espera({}, {}, {}, 0, 0, {}, {});
    espera.esperaMotivo = f.espera;
    const TarjetaMolde t = tarjetaMolde(k, &espera);
    d.conImagen = true;
    d.icono = iconos::Tipo::Formas;
    if (!k.fotos.isEmpty())
        d.foto = miniaturas_.de(k.codigo, k.fotos.first(), ui::DelegadoCartaChips::kImagen, vista_->devicePixelRatioF());
    d.titulo = t.titulo;
    d.lineas = t.lineas;
    d.chips = {{t.chip, tema::color(t.colorChip)}};
    // The chip acts as a button just for users allowed to change the state; for the rest it is a
    // label.
    d.chipEsBoton = puedeCambiarEstadoMolde(*usuario_);
    d.nombreBoton = ::tr(QStringLiteral("Status: "), QStringLiteral("Estado: ")) + k.estado;
    return d;
}

void PestanaMoldes::refrescar() {
    // One table shared by every tab of this kind and kept between refreshes, so typing in the
    // search doesn't index the machines again for each letter.
    static MaquinasPorNombre maquinas;
    QList<FilaPestanaMolde> filas;
    auto fila = [&](const std::shared_ptr<Molde>& k) { filas << FilaPestanaMolde{k, k->rack, esperaDe(*k, maquinas)}; };
    // Grouped, each rack gives a heading and then its moulds: rack A with two and rack B with one
    // make five rows, with headings at 0 and 3. Flat, the same moulds make three.
    if (porRack_->isChecked()) {
        for (const GrupoRack& g : moldesPorRackActual(filtro_, busqueda_->text())) {
            filas << FilaPestanaMolde{nullptr, g.rack, {}};
            for (const auto& k : g.moldes) fila(k);
        }
    } else {
        for (const auto& k : filtrados()) fila(k);
    }
    // Must come before the move below. Headings count as rows, so the list is empty only when
    // neither a rack nor a mould was added.
    const bool vacia = filas.isEmpty();
    modelo_->poner(std::move(filas));
    mostrar(vacia, listaMoldes.isEmpty() ? ::tr(QStringLiteral("No molds yet"), QStringLiteral("Aún no hay moldes"))
                                         : ::tr(QStringLiteral("No molds found"), QStringLiteral("No se encontraron moldes")));
}

void PestanaMoldes::abrir(const std::shared_ptr<Molde>& k) {
    if (k) abrirDetalleMolde(pantalla_, k, usuario_);
}

void PestanaMoldes::menuEstado(const std::shared_ptr<Molde>& k) {
    // The permission is tested here too, not just when the chip is drawn, so the flow never starts
    // for a user without it.
    if (k && puedeCambiarEstadoMolde(*usuario_)) cambiarEstadoDesdeMenu(pantalla_, k);
}

ui::Pestana* nuevaPestanaMoldes(QWidget* pantalla, std::shared_ptr<Usuario> usuario) {
    return new PestanaMoldes(pantalla, std::move(usuario));
}
