// The backup: one CSV text of the lists as they are now, shown to select and copy. The lists are
// copied here; the text is made on a worker thread while the dialog shows how far it is.
#include "inventory/documentos/dialogo_respaldo.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/respaldo.h"

#include "core/listas.h"
#include "ui/segundo_plano.h"

#include <QPointer>

namespace {

QCoro::Task<> llenar(QPointer<DialogoRespaldo> dialogo, DatosRespaldo datos) {
    auto avance = std::make_shared<AvanceRespaldo>();
    const qint64 total = datos.registros();
    dialogo->seguir([avance, total] { return std::pair<qint64, qint64>(avance->hechos.load(), total); });
    // Closed before its text: the text is not finished.
    QObject::connect(dialogo, &QObject::destroyed, [avance] { avance->cancelar = true; });
    // Named first: gcc 12 destroys the temporaries of an awaited expression twice.
    auto hecho = ui::enSegundoPlano(
        [datos = std::move(datos), avance] { return ui::conLineas(textoRespaldo(datos, avance.get())); });
    std::optional<ui::TextoConLineas> texto = co_await hecho;
    if (dialogo && texto) dialogo->mostrar(std::move(*texto));
}

}  // namespace

void PantallaInventario::_mostrarRespaldo() {
    auto* d = new DialogoRespaldo(this);
    d->respuesta();  // shown; nobody waits for it
    llenar(d, datosRespaldo(materiales, movimientos, listaMaquinas));
}
