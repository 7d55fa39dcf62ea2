/*
 * Shows the machines as a list of cards and starts the flows that open, create or choose one.
 * Refreshing first brings the header up to date (the machine of the day for an Operator, the
 * counted chips for other roles), then filters the shared machine list into rows and hands them to
 * the model; the card view asks for each row's drawing data as it needs it. Typing or picking a
 * chip repeats just the filtering. The flows are coroutines that hold the screen through a guarded
 * pointer and the user by shared ownership, so they don't depend on the tab, and they tell the
 * screen's tabs when something may have changed.
 */
#include "production/maquinas/pestana_maquinas_registro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/roles.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "production/produccion.h"
#include "ui/chips.h"
#include "ui/navegador.h"
#include "ui/tema.h"

namespace {

// The main screen's flows. A machine's detail, opened with the route; waited for, the tabs
// follow what it changed when it closes.
QCoro::Task<> abrirDetalleMaquina(QPointer<QWidget> pantalla, std::shared_ptr<Maquina> maquina,
                                  std::shared_ptr<Usuario> usuario, bool esperar) {
    Navegador* nav = pantalla ? Navegador::de(pantalla) : nullptr;
    // The caller's pointer may be older than the list, so the machine is looked up again; one no
    // longer listed opens nothing.
    const auto actual = vigente(listaMaquinas, maquina);
    if (!nav || !actual) co_return;
    // The detail opens here whatever esperar says. With esperar false the coroutine ends without
    // ever suspending, so its caller goes on at once with the detail already open.
    auto cerrada = nav->abrir(nuevaPantallaDetalleMaquina(actual, usuario));
    if (!esperar) co_return;
    co_await cerrada;
    ui::Pestana::cambiaronEn(pantalla);
}

QCoro::Task<> maquinaNueva(QPointer<QWidget> pantalla, std::shared_ptr<Usuario> usuario) {
    if (!pantalla) co_return;
    co_await dialogoMaquina(pantalla, nullptr, std::move(usuario));
    ui::Pestana::cambiaronEn(pantalla);
}

// The Operator's choice of the machine of the day: the picker; the machine of the day (kept for an
// automatic machine); the user registered on the machine picked, its detail opened, and the notice
// of a reactivation.
QCoro::Task<> elegirMaquinaDelDia(QPointer<QWidget> pantalla, std::shared_ptr<Usuario> usuario) {
    if (!pantalla) co_return;
    const std::optional<QString> elegida = co_await elegirMaquinaOperador(pantalla);
    // The picker was a wait: the screen may have been destroyed or hidden meanwhile, and the
    // choice is then dropped before anything is written.
    if (!elegida || !pantalla || !pantalla->isVisible()) co_return;
    // maquinaOperador is shared state that filtradas() and refrescar() read, so it is set before
    // the tabs are told to refresh; the other way round they would draw the former machine.
    maquinaOperador = maquinaDelDiaTrasElegir(maquinaOperador, *elegida, listaMaquinas);
    ui::Pestana::cambiaronEn(pantalla);
    std::shared_ptr<Maquina> m;
    // Looks for the name picked, not for maquinaOperador: the two differ when the former machine
    // of the day was kept. The comparison is exact, and the first match in list order wins.
    for (const auto& x : listaMaquinas)
        if (x->nombre == *elegida) {
            m = x;
            break;
        }
    if (!m) co_return;
    // Registers the user as listed now; if the list no longer has them, the object the tab was
    // built with serves instead.
    auto u = vigente(listaUsuarios, usuario);
    if (!u) u = usuario;
    const bool reactivada = registrarOperadorDesdePicker76(*m, *u);
    abrirDetalleMaquina(pantalla, m, u, false);
    if (reactivada && pantalla) avisarReactivacion79();
}

}  // namespace

void ModeloMaquinasRegistro::poner(QList<FilaPestanaMaquina> filas) {
    // Compared before the rows are moved in: afterwards filas_ already holds the new ones and the
    // old length is lost.
    const bool mismoLargo = filas.size() == filas_.size();
    cambiarFilas(filas_, std::move(filas), [](const auto&, const auto&) { return false; });
    // A machine changed in place keeps its row's value: its card is drawn again all the same.
    if (marcas_ != marcasEnSitio<Maquina>() && mismoLargo && !filas_.isEmpty())
        emit dataChanged(index(0), index(int(filas_.size()) - 1));
    // Stored after the comparison above, so one change in place redraws once. With five rows and a
    // mark that went from 7 to 8, rows 0 to 4 are announced; the next call still finds 8 and
    // announces nothing more.
    marcas_ = marcasEnSitio<Maquina>();
}

QVariant ModeloMaquinasRegistro::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= int(filas_.size()) || !filas_[i.row()].maquina) return {};
    const FilaPestanaMaquina& f = filas_[i.row()];
    switch (rol) {
    case Qt::DisplayRole: return f.maquina->nombre;
    // What a screen reader says for the card: title, lines, state chip and, for an automatic
    // machine, that word too, joined with commas as one phrase.
    case Qt::AccessibleTextRole: {
        const TarjetaMaquina t = tarjetaMaquina(*f.maquina, f.alertas);
        QStringList partes{t.titulo};
        partes << t.lineas << t.chip.en;
        if (t.automatica) partes << textoAutomatica();
        return partes.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

bool PestanaMaquinasRegistro::puedeEditar(const QString& rol) { return esRolEditorProduccion(rol); }

// usuario must not be null. The parameter is moved into usuario_, so operador_ is worked out from
// the member; this relies on usuario_ being declared before operador_ in the class, since members
// are initialised in that order.
PestanaMaquinasRegistro::PestanaMaquinasRegistro(QWidget* pantalla, std::shared_ptr<Usuario> usuario)
    : PestanaCartas(QStringLiteral("pestanaMaquinas")), pantalla_(pantalla), usuario_(std::move(usuario)),
      operador_(esRolOperador(usuario_->rol)), filtro_(FiltroMaquina::todas) {
    // The click handlers capture these copies instead of the tab's members, and the flows take
    // them by value, so a flow still waiting holds its own screen pointer and user.
    QPointer<QWidget> p = pantalla_;
    auto u = usuario_;
    if (operador_) {
        // The machine of the day, and the button that chooses it.
        QHBoxLayout* f = fila();
        f->setSpacing(4);
        auto* prefijo = new QLabel(encabezadoOperador({}).prefijo, this);
        prefijo->setObjectName(QStringLiteral("tuMaquinaHoy"));
        delDia_ = new QLabel(this);
        delDia_->setObjectName(QStringLiteral("maquinaDelDia"));
        // The name is typed by people: as plain text, one with angle brackets is shown as written
        // and not read as markup.
        delDia_->setTextFormat(Qt::PlainText);
        delDia_->setStyleSheet(QStringLiteral("font-weight: bold;"));
        elegir_ = new QPushButton(this);
        elegir_->setObjectName(QStringLiteral("botonElegirMaquina"));
        elegir_->setProperty("variante", "texto");
        elegir_->setCursor(Qt::PointingHandCursor);
        f->addWidget(prefijo);
        f->addWidget(delDia_, 1);
        f->addWidget(elegir_);
        connect(elegir_, &QPushButton::clicked, this, [p, u] { elegirMaquinaDelDia(p, u); });
    } else {
        busqueda_ = ponerBusqueda(QStringLiteral("busquedaMaquinas"), QStringLiteral("borrarBusquedaMaquinas"),
                                  ::tr(QStringLiteral("Search machine, brand, model, serial..."),
                                       QStringLiteral("Buscar máquina, marca, modelo, serie...")));
        // Typing rebuilds the list alone; the chip counts don't take the search text into account,
        // so they need no new pass.
        connect(busqueda_, &QLineEdit::textChanged, this, [this] { mostrarLista(); });
        chips_ = ponerChips(QStringLiteral("chipsMaquinas"),
                            ::tr(QStringLiteral("Machine status"), QStringLiteral("Estado de la máquina")));
        connect(chips_, &ui::FilaChips::elegido, this, [this](int i) {
            // An index outside the list falls back to the filter for all machines.
            filtro_ = FiltroMaquina::todos().value(i, QString(FiltroMaquina::todas));
            mostrarLista();
        });
        if (puedeEditar(usuario_->rol)) {
            QHBoxLayout* f = fila();
            f->addStretch(1);
            connect(botonNuevo(f, ::tr(QStringLiteral("New Machine"), QStringLiteral("Nueva máquina")),
                               QStringLiteral("botonNuevaMaquina")),
                    &QPushButton::clicked, this, [p, u] { maquinaNueva(p, u); });
        }
    }

    modelo_ = new ModeloMaquinasRegistro(this);
    // The view may ask about a row that has just gone: drawing then gets an empty card, and
    // activating gets a null machine, which abrir() ignores.
    ponerLista(QStringLiteral("listaMaquinasRegistro"), ::tr(QStringLiteral("Machines"), QStringLiteral("Máquinas")), modelo_,
               [this](const QModelIndex& i) {
                   return i.row() < modelo_->filas().size() ? datos(modelo_->filas()[i.row()]) : ui::DatosCarta{};
               },
               [this](const QModelIndex& i) { abrir(modelo_->filas().value(i.row()).maquina); }, QStringLiteral("sinMaquinas"));
    vista_->setAltoSegunDatos(true);
    if (rolEditaMateriales(usuario_->rol)) tarjeta_->pieUltima = ui::kPieBotonFlotante;
}

ListaMaquinas PestanaMaquinasRegistro::filtradas() const {
    // An Operator's tab has no search field, so busqueda_ is null there and an empty text is
    // passed.
    return maquinasFiltradas(listaMaquinas, usuario_->rol, maquinaOperador, filtro_, busqueda_ ? busqueda_->text() : QString());
}

ui::DatosCarta PestanaMaquinasRegistro::datos(const FilaPestanaMaquina& f) const {
    const TarjetaMaquina t = tarjetaMaquina(*f.maquina, f.alertas);
    ui::DatosCarta d;
    d.conImagen = true;
    d.icono = iconos::Tipo::Fabrica;
    if (!f.maquina->fotos.isEmpty())
        d.foto = miniaturas_.de(f.maquina->nombre, f.foto, ui::DelegadoCartaChips::kImagen, vista_->devicePixelRatioF());
    d.titulo = t.titulo;
    d.lineas = t.lineas;
    if (t.colorLineas) d.colorLineas = tema::color(*t.colorLineas);
    d.chips = {{t.chip.en, tema::color(t.chip.color)}};
    if (t.automatica) d.chips << ui::ChipCarta{textoAutomatica(), tema::color(kColorTeal700)};
    return d;
}

void PestanaMaquinasRegistro::refrescar() {
    if (operador_) {
        const EncabezadoOperador e = encabezadoOperador(maquinaOperador);
        // Texts are set only when they differ, which spares needless updates on every refresh.
        if (delDia_->text() != e.maquina) delDia_->setText(e.maquina);
        if (elegir_->text() != e.boton) elegir_->setText(e.boton);
    } else {
        const ConteosMaquinas n = conteosMaquinasActuales();
        const QList<QString> filtros = FiltroMaquina::todos();
        QList<QString> etiquetas;
        for (int i = 0; i < filtros.size(); ++i) etiquetas << etiquetaFiltro(filtros[i], n[size_t(i)]);
        chips_->poner(etiquetas);
        // filtro_ keeps the filter's value, not its position, so the selection is found again
        // after the labels are replaced.
        chips_->seleccionar(int(filtros.indexOf(filtro_)));
    }
    mostrarLista();
}

void PestanaMaquinasRegistro::mostrarLista() {
    QList<FilaPestanaMaquina> filas;
    for (const auto& m : filtradas()) filas << FilaPestanaMaquina{m, alertas_.de(*m), m->fotos.isEmpty() ? Foto() : m->fotos.first()};
    // Read before the rows are moved into the model, since filas can't be relied on after that.
    const bool vacia = filas.isEmpty();
    modelo_->poner(std::move(filas));
    // An empty list has two causes: no machine is registered at all, or the search and filter
    // leave none of them.
    mostrar(vacia, listaMaquinas.isEmpty()
                       ? ::tr(QStringLiteral("No machines yet"), QStringLiteral("Aún no hay máquinas"))
                       : ::tr(QStringLiteral("No machines found"), QStringLiteral("No se encontraron máquinas")));
}

void PestanaMaquinasRegistro::abrir(const std::shared_ptr<Maquina>& m) {
    if (m) abrirDetalleMaquina(pantalla_, m, usuario_, true);
}

ui::Pestana* nuevaPestanaMaquinasRegistro(QWidget* pantalla, std::shared_ptr<Usuario> usuario) {
    return new PestanaMaquinasRegistro(pantalla, std::move(usuario));
}
