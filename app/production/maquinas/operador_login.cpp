// Stand-ins until the operator's machine picker is built: nobody is asked, so nobody is registered.
#include "production/produccion.h"

#include "core/textos.h"
#include "ui/avisos.h"

QCoro::Task<std::optional<QString>> elegirMaquinaOperador(QWidget*) { co_return std::nullopt; }

bool registrarOperadorDesdePicker76(Maquina&, Usuario&) { return false; }

void avisarReactivacion79() {
    Avisos::mostrar(::tr("Machine reactivated and mold released from repair",
                         "Máquina reactivada y molde liberado de reparación"));
}
