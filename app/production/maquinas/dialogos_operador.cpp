#include "production/maquinas/dialogos_operador.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "production/maquinas/dialogos_arranque.h"
#include "production/maquinas/dialogos_maquina.h"
#include "ui/dialogo.h"
#include "ui/filas.h"
#include "ui/iconos.h"
#include "ui/tema.h"

QCoro::Task<std::optional<QString>> autorizarCambioOperador72(QWidget* contexto, TextosAutorizacion t) {
    auto tarea = autorizarConAdministrador(contexto, std::move(t), QStringLiteral("dialogoMaquinaOcupada"),
                                           QStringLiteral("textoMaquinaOcupada"));
    co_return co_await std::move(tarea);
}

namespace {
// The person drawn in each row's picture.
struct IconoPersona {
    QByteArray png;
    QByteArray bytes() const { return png; }
    bool operator==(const IconoPersona& o) const { return png == o.png; }
};
const IconoPersona& iconoPersona() {
    static const IconoPersona i = [] {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        iconos::persona(tema::color(tema::blanco, 0.8)).pixmap(64, 64).toImage().save(&b, "PNG");
        return IconoPersona{png};
    }();
    return i;
}
}  // namespace

QCoro::Task<std::optional<QString>> dialogoElegirUsuario(QWidget* contexto, PasoOperador paso) {
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto);
    d->setObjectName(QStringLiteral("dialogoElegirUsuario"));
    d->setTitulo(paso.textos.titulo);
    if (!paso.linea.isEmpty()) {
        auto* l = lineaDeDialogo(d, paso.linea, QStringLiteral("lineaElegirUsuario"));
        l->setProperty("rol", "secundario");
        d->cuerpo()->addWidget(l);
    }
    auto* modelo = new ModeloFilas(d);
    QList<FilaLista> filas;
    QList<QString> nombres;
    for (const UsuarioOfrecido& u : paso.usuarios) {
        FilaLista f;
        f.clave = QStringLiteral("persona");
        f.foto = iconoPersona();
        f.conImagen = true;
        f.titulo = u.nombre;
        f.linea1 = u.rol;
        filas << f;
        nombres << u.nombre;
    }
    modelo->poner(std::move(filas));
    QListView* lista = vistaFilas(d, QStringLiteral("listaUsuarios"), paso.textos.titulo, modelo);
    lista->setUniformItemSizes(true);
    lista->setFixedHeight(std::min<int>(int(nombres.size()), 6) * 56 + 8);
    auto tomar = [d, nombres](const QModelIndex& i) {
        if (d && i.isValid() && i.row() < nombres.size()) d->responder(nombres[i.row()]);
    };
    QObject::connect(lista, &QListView::clicked, d, tomar);
    QObject::connect(lista, &QListView::activated, d, tomar);
    d->cuerpo()->addWidget(lista);
    d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"), [d] { if (d) d->descartar(); });
    lista->setFocus();
    co_return co_await d->respuesta();
}
