// Materials imported from a spreadsheet the plant already has (XLSX or CSV).
#include "inventory/documentos/archivo_importacion.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/importacion.h"

#include "clock/clock.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/textos.h"
#include "ui/dialogo.h"
#include "ui/espera.h"

#include <QApplication>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

namespace {

// Reading a large workbook takes a moment: done on a worker thread, the answer awaited here.
ui::Futuro<TablaImport> leerTablaEnSegundoPlano(QString nombre, QByteArray bytes) {
    auto promesa = std::make_shared<ui::Promesa<TablaImport>>();
    auto futuro = promesa->futuro();
    QThreadPool::globalInstance()->start([promesa, nombre = std::move(nombre), bytes = std::move(bytes)]() mutable {
        TablaImport tabla = tablaDeArchivo(nombre, bytes);
        QMetaObject::invokeMethod(
            qApp, [promesa, tabla = std::move(tabla)]() mutable { promesa->cumplir(std::move(tabla)); },
            Qt::QueuedConnection);
    });
    return futuro;
}

// Today as the entry date of a new material: the year, then month and day in two digits.
QString fechaDeHoy() {
    const QDate hoy = qclock::now().date();
    return QString::number(hoy.year()) + QLatin1Char('-') +
           QStringLiteral("%1-%2").arg(hoy.month(), 2, 10, QLatin1Char('0')).arg(hoy.day(), 2, 10, QLatin1Char('0'));
}

QStringList extensionesImportacion() { return {QStringLiteral("xlsx"), QStringLiteral("csv")}; }

}  // namespace

void PantallaInventario::_avisoImportacion(const QString& mensaje) {
    // Shown; nobody waits for it.
    informar(this, ::tr("Import materials", "Importar materiales"), mensaje);
}

QCoro::Task<> PantallaInventario::_importarMateriales() {
    // A second press while a file is being read does nothing.
    if (_importando) co_return;
    _importando = true;
    QPointer<PantallaInventario> self(this);
    const files::PickResult elegido = co_await elegirArchivoImportacion(extensionesImportacion());
    if (!self) co_return;
    self->_importando = false;
    if (!self->_sigueMostrada()) co_return;
    if (!elegido.error.isEmpty()) {
        self->_avisoImportacion(mensajeArchivoIlegible());
        co_return;
    }
    if (!elegido.file) co_return;

    self->_importando = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const std::optional<TablaImport> tabla = co_await leerTablaEnSegundoPlano(elegido.file->name, elegido.file->bytes);
    QApplication::restoreOverrideCursor();
    if (!self) co_return;
    self->_importando = false;
    if (!self->_sigueMostrada()) co_return;

    // From here to the saves nothing waits, so no snapshot replaces the list in between.
    const ResultadoImportacion r =
        planImportacion(tabla.value_or(TablaImport()), materiales, fechaDeHoy(), self->_usuario->nombre);
    materiales.reserve(materiales.size() + r.nuevos.size());
    for (const auto& m : r.nuevos) {
        materiales << m;
        Nube::guardarMaterial(*m);
    }
    if (r.fallo == ResultadoImportacion::Fallo::Ninguno) self->reconstruir();
    self->_avisoImportacion(mensajeImportacion(r));
}
