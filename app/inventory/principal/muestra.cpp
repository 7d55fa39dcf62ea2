// The offer of sample data to a company whose warehouse is empty, once per company here.
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/muestra.h"

#include "clock/clock.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/textos.h"
#include "prefs/prefs.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"

#include <QPointer>

namespace {
// Texts made outside the coroutine: string literals of that kind do not build inside one.
QString hoyIso() { return qclock::now().date().toString(Qt::ISODate); }
QString tituloMuestra() { return ::tr("Sample data", "Datos de muestra"); }
QString preguntaMuestra() {
    return ::tr("This company is empty. Load fictional sample data (3 materials, 3 molds, 2 machines) to practice? "
                "You can delete it whenever you want.",
                "Esta empresa está vacía. ¿Cargar datos de muestra ficticios (3 materiales, 3 moldes y 2 máquinas) para "
                "practicar? Los puedes borrar cuando quieras.");
}
QString avisoMuestra() {
    return ::tr("Sample data loaded: 3 materials, 3 molds, 2 machines",
                "Datos de muestra cargados: 3 materiales, 3 moldes y 2 máquinas");
}
}  // namespace

QCoro::Task<> PantallaInventario::_ofrecerMuestra85() {
    QPointer<PantallaInventario> self(this);
    const QString empresa = Nube::empresaActual;
    if (empresa.isEmpty()) co_return;
    const QString clave = claveMuestraOfrecida(empresa);
    if (decidirMuestra(empresa, prefs::getBool(clave, false), materiales.isEmpty()) != DecisionMuestra::Ofrecer)
        co_return;
    // Remembered before asking, whatever the answer. A store that cannot keep it would bring
    // the question back at every start: then nothing is asked at all.
    if (!prefs::setBool(clave, true)) co_return;
    if (!self || !self->_sigueMostrada()) co_return;

    const bool cargar = co_await preguntar(self, tituloMuestra(), preguntaMuestra(), ::tr("Load", "Cargar"),
                                           ::tr("Start empty", "Empezar vacío"));
    if (!cargar || !self || !self->_sigueMostrada()) co_return;

    // The lists may have changed while the question was open: what has its document by now
    // (another computer loaded the data, or a machine of that name runs) stays as it is.
    const DatosMuestra datos =
        muestraSinExistentes(datosMuestra(self->_usuario->nombre, hoyIso()), materiales, listaMoldes, listaMaquinas);
    aplicarPlan(planMuestra(datos));
    if (!self->_sigueMostrada()) co_return;
    self->reconstruir();
    Avisos::mostrar(avisoMuestra());
}
