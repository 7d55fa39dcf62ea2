#include "inventory/resumen/recordatorio_reposicion.h"

#include "core/textos.h"
#include "inventory/stock/filas.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::shared_ptr<MaterialAlmacen>> recordatorioReposicion(QWidget* contexto,
                                                                     QList<PendienteReposicion> pendientes) {
    QPointer<ui::Dialogo<int>> d = new ui::Dialogo<int>(contexto);
    d->setObjectName(QStringLiteral("dialogoReposicion"));
    d->setTitulo(::tr("Materials to restock", "Materiales por reponer"));
    d->setMinimumWidth(520);
    auto* texto = new QLabel(::tr("These materials are at 20% or less of what their orders still need:",
                                  "Estos materiales están al 20% o menos de lo que sus órdenes aún necesitan:"),
                             d);
    texto->setWordWrap(true);
    d->cuerpo()->addWidget(texto);
    auto* modelo = new ModeloFilas(d);
    QList<FilaLista> filas;
    for (const auto& p : pendientes) {
        FilaLista f;
        f.titulo = tituloPendiente(p);
        f.linea1 = subtituloPendiente(p);
        f.icono = iconos::Tipo::Aviso;
        filas.push_back(f);
    }
    modelo->poner(filas);
    auto* lista = vistaFilas(d, QStringLiteral("listaReposicion"), d->windowTitle(), modelo);
    lista->setUniformItemSizes(true);
    const int alto = lista->sizeHintForRow(0) * int(std::min<qsizetype>(pendientes.size(), 6)) + 4;
    lista->setMinimumHeight(std::max(alto, 60));
    d->cuerpo()->addWidget(lista, 1);

    auto tomar = [d](const QModelIndex& i) {
        if (d && i.isValid()) d->responder(i.row());
    };
    QObject::connect(lista, &QListView::clicked, d, tomar);
    QObject::connect(lista, &QListView::activated, d, tomar);
    d->agregarBoton(::tr("Later", "Más tarde"), QStringLiteral("botonMasTarde"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); }, true);
    const auto r = co_await d->respuesta();
    if (!r || *r < 0 || *r >= pendientes.size()) co_return std::shared_ptr<MaterialAlmacen>();
    co_return pendientes[*r].material;
}
