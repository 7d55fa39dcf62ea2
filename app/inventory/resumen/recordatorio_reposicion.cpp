/*
 * Shows a dialog with one row for each pending material and returns the material of the row
 * picked, or a null pointer. The rows are built in the order of pendientes, and the dialog's
 * answer is a row number, which is turned back into a material after the wait. That link needs the
 * list of rows to keep the order and length of pendientes.
 */
#include "inventory/resumen/recordatorio_reposicion.h"

#include "core/textos.h"
#include "ui/filas.h"
#include "ui/iconos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The coral warning sign in front of each row, as the row's picture.
const Foto& iconoAviso() {
    // Drawn on the first call and kept, because a QPixmap needs the application object to exist.
    // Later calls return the same picture.
    static const Foto foto = [] {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QPixmap lienzo(80, 80);
        lienzo.fill(Qt::transparent);
        QPainter p(&lienzo);
        // The 48 px icon sits in the middle of the 80 px canvas, with 16 px free on each side.
        iconos::icono(iconos::Tipo::Aviso, tema::color(tema::coral), 48).paint(&p, QRect(16, 16, 48, 48));
        // The painter must finish before the pixmap is saved.
        p.end();
        lienzo.save(&b, "PNG");
        return Foto(png);
    }();
    return foto;
}
}  // namespace

// The list is taken by value, so it lives in the coroutine across the wait and does not depend on
// the caller's copy.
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
        f.clave = QStringLiteral("aviso");
        f.foto = iconoAviso();
        f.conImagen = true;
        f.titulo = tituloPendiente(p);
        f.linea1 = subtituloPendiente(p);
        filas.push_back(f);
    }
    modelo->poner(filas);
    auto* lista = vistaFilas(d, QStringLiteral("listaReposicion"), d->windowTitle(), modelo);
    lista->setUniformItemSizes(true);
    // As tall as its rows, up to six; more scroll.
    const int alto = lista->sizeHintForRow(0) * int(std::min<qsizetype>(pendientes.size(), 6)) + 8;
    lista->setMinimumHeight(std::max(alto, 60));
    // Up to six rows the height is fixed, since minimum and maximum are equal. Above six only the
    // minimum is set, so the list can grow with the dialog: with 70 px rows, 3 rows give 218 px
    // and 9 rows give at least 428 px.
    if (pendientes.size() <= 6) lista->setMaximumHeight(std::max(alto, 60));
    d->cuerpo()->addWidget(lista, 1);

    // Clicked serves the mouse and activated the keyboard. The pointer is checked because a signal
    // may come when the dialog is gone.
    auto tomar = [d](const QModelIndex& i) {
        if (d && i.isValid()) d->responder(i.row());
    };
    QObject::connect(lista, &QListView::clicked, d, tomar);
    QObject::connect(lista, &QListView::activated, d, tomar);
    d->agregarBoton(::tr("Later", "Más tarde"), QStringLiteral("botonMasTarde"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); }, true);
    const auto r = co_await d->respuesta();
    // No answer, or a row outside the list, gives a null pointer, so the caller must test the
    // result.
    if (!r || *r < 0 || *r >= pendientes.size()) co_return std::shared_ptr<MaterialAlmacen>();
    co_return pendientes[*r].material;
}
