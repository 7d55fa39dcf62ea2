// The operator's machine of the day: "Which machine are you on today?", the registration on the
// machine picked, and the notice of a reactivation. production/reglas/picker.h decides.
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/textos.h"
#include "production/produccion.h"
#include "production/reglas/picker.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"
#include "ui/filas.h"

namespace {

constexpr int kFilasVisibles = 5;

// One section of machines; a tap answers the dialog with the machine's name.
QListView* seccion(ui::Dialogo<QString>* d, const QList<FilaPicker>& filas, const QString& nombre, const QString& accesible) {
    QList<FilaLista> rs;
    rs.reserve(filas.size());
    QList<QString> nombres;
    for (const FilaPicker& f : filas) {
        FilaLista r;
        r.titulo = f.nombre;
        r.linea1 = f.anterior;
        r.conImagen = true;
        // The machine's first photo, as the list holds it when the picker opens.
        for (const auto& m : listaMaquinas)
            if (m->nombre == f.nombre && !m->fotos.isEmpty()) {
                r.clave = QStringLiteral("maq:") + m->nombre;
                r.foto = m->fotos.first();
                break;
            }
        rs << r;
        nombres << f.nombre;
    }
    auto* modelo = new ModeloFilas(d);
    modelo->poner(std::move(rs));
    auto* lista = vistaFilas(d, nombre, accesible, modelo);
    lista->setUniformItemSizes(false);
    int alto = 8;
    for (int i = 0; i < std::min<int>(int(filas.size()), kFilasVisibles); ++i) alto += lista->sizeHintForRow(i);
    lista->setFixedHeight(alto);
    QPointer<ui::Dialogo<QString>> p(d);
    auto tomar = [p, nombres](const QModelIndex& i) {
        if (p && i.isValid() && i.row() < nombres.size()) p->responder(nombres[i.row()]);
    };
    QObject::connect(lista, &QListView::clicked, d, tomar);
    QObject::connect(lista, &QListView::activated, d, tomar);
    return lista;
}

// The picker cannot be dismissed: Escape, a tap behind it and the window's close do nothing.
// Only the session's close takes it away.
class DialogoPicker : public ui::Dialogo<QString> {
public:
    DialogoPicker(QWidget* padre, const ListasPicker& l, const QString& aviso) : ui::Dialogo<QString>(padre) {
        const TextosPicker t = textosPicker();
        setObjectName(QStringLiteral("dialogoPicker"));
        setCierraAlTocarFuera(false);
        setMinimumWidth(420);
        setTitulo(t.titulo);
        if (l.vacias()) {
            auto* vacio = new QLabel(t.vacio, this);
            vacio->setObjectName(QStringLiteral("pickerVacio"));
            vacio->setWordWrap(true);
            cuerpo()->addWidget(vacio);
            QPointer<DialogoPicker> self(this);
            agregarBoton(t.volver, QStringLiteral("botonVolver"), {}, [self] { if (self) self->descartar(); }, true);
        } else {
            if (!l.conOperador.isEmpty())
                cuerpo()->addWidget(seccion(this, l.conOperador, QStringLiteral("listaPickerOperador"), t.titulo));
            if (!l.automaticas.isEmpty()) {
                auto* titulo = new QLabel(t.automaticas, this);
                titulo->setObjectName(QStringLiteral("encabezadoAutomaticas"));
                titulo->setProperty("rol", "secundario");
                cuerpo()->addWidget(titulo);
                cuerpo()->addWidget(seccion(this, l.automaticas, QStringLiteral("listaPickerAutomaticas"), t.automaticas));
            }
        }
        if (!aviso.isEmpty()) mostrarError(aviso);
    }

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

}  // namespace

QCoro::Task<std::optional<QString>> elegirMaquinaOperador(QWidget* contexto) {
    QPointer<QWidget> ctx(contexto);
    QString aviso;
    for (;;) {
        // The lists are those of this moment; another computer may register meanwhile.
        const ListasPicker l = listasPicker(listaMaquinas, FechaHora::ahora());
        QPointer<DialogoPicker> d = new DialogoPicker(ctx, l, aviso);
        const auto elegida = co_await d->respuesta();
        if (!elegida) co_return std::nullopt;  // "Back", or the session closed
        // At the pick, the machine as listed now must still be free for this shift.
        for (const auto& m : listaMaquinas)
            if (m->nombre == *elegida) {
                if (lista78(*m, FechaHora::ahora())) co_return elegida;
                break;
            }
        aviso = textosPicker().yaNoLibre;
    }
}

bool registrarOperadorDesdePicker76(Maquina& maquina, Usuario& usuario) {
    // The listed records behind the references: the plan puts and saves those.
    std::shared_ptr<Maquina> m;
    for (const auto& x : listaMaquinas)
        if (x.get() == &maquina) m = x;
    std::shared_ptr<Usuario> u;
    for (const auto& x : listaUsuarios)
        if (x.get() == &usuario) u = x;
    if (!m || !u || !esRolOperador(usuario.rol) || !cambioGuardable()) return false;
    const PlanRegistroPicker r = planRegistrarDesdePicker(m, u, FechaHora::ahora());
    aplicarPlan(r.plan);
    return r.reactivada;
}

void avisarReactivacion79() {
    Avisos::mostrar(::tr("Machine reactivated and mold released from repair",
                         "Máquina reactivada y molde liberado de reparación"));
}
