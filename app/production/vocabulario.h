#pragma once
// The production floor's vocabulary: the value sets it stores, the role tests, the shift rule,
// the look-ups over the shared lists and the small machine state operations.
#include "core/listas.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace EstadoOrden {
inline constexpr QLatin1String pendiente{"Pending"};
inline constexpr QLatin1String corriendo{"Running"};
inline constexpr QLatin1String completada{"Completed"};
inline constexpr QLatin1String cancelada{"Canceled"};
}  // namespace EstadoOrden

namespace EstadoMolde {
inline constexpr QLatin1String enRack{"In rack"};
inline constexpr QLatin1String enMaquina{"On machine"};
inline constexpr QLatin1String mantenimiento{"Maintenance"};
}  // namespace EstadoMolde

namespace ModoTrabajo {
inline constexpr QLatin1String operador{"operador"};
inline constexpr QLatin1String automatica{"automatica"};
}  // namespace ModoTrabajo

namespace Turno {
inline constexpr QLatin1String primero{"1st"};
inline constexpr QLatin1String segundo{"2nd"};
inline constexpr QLatin1String tercero{"3rd"};
}  // namespace Turno

namespace TipoEventoOperador {
inline constexpr QLatin1String registro{"registro"};
inline constexpr QLatin1String continuacion{"continuacion"};
inline constexpr QLatin1String cambio{"cambio"};
inline constexpr QLatin1String retiro{"retiro"};
inline constexpr QLatin1String autorizacion{"autorizacion"};
inline constexpr QLatin1String fin{"fin"};
}  // namespace TipoEventoOperador

namespace TipoEventoMaquina {
inline constexpr QLatin1String liberacion{"liberacion"};
inline constexpr QLatin1String reactivacionRegistro{"reactivacion_registro"};
inline constexpr QLatin1String completacionManual{"completacion_manual"};
}  // namespace TipoEventoMaquina

namespace MotivoParo {
inline constexpr QLatin1String averia{"Breakdown"};
inline constexpr QLatin1String sinOperador{"No operator"};
inline constexpr QLatin1String moldeDanado{"Mold damaged"};
inline constexpr QLatin1String otro{"Other"};
// In the order the stop dialog offers them (the first is preselected).
QList<QString> todos();
}  // namespace MotivoParo

namespace MotivoEspera {
inline constexpr QLatin1String orden{"Waiting for order"};
inline constexpr QLatin1String material{"Waiting for material"};
inline constexpr QLatin1String empaque{"Waiting for packaging"};
inline constexpr QLatin1String reparacion{"Machine under repair"};
inline constexpr QLatin1String sinOperador{"No operator"};
inline constexpr QLatin1String otro{"Other"};
QList<QString> todos();
}  // namespace MotivoEspera

// Display state of a machine, never stored: both languages and the colour (0xAARRGGBB).
struct EstadoMaquina {
    QString en;
    QString es;
    std::uint32_t color;
};
inline constexpr std::uint32_t kColorCoral = 0xFFF0564C;
inline constexpr std::uint32_t kColorAmbar700 = 0xFFFFA000;
inline constexpr std::uint32_t kColorNaranja = 0xFFFF9800;
inline constexpr std::uint32_t kColorVerde = 0xFF4CAF50;
// The detail screen's header: a stop first, then in use, waiting, available.
EstadoMaquina estadoMaquinaDetalle(const Maquina& m);
// The machine card's chip (English only; a short pause shows as "Paused").
EstadoMaquina estadoMaquinaTarjeta(const Maquina& m);

// Role tests (exact role texts).
bool esRolEditorProduccion(const QString& rol);  // Admin, Super Admin, Editor
bool esRolOperarMaquina(const QString& rol);     // the above and Operator
bool puedeEditarTurno(const Usuario& u);
bool puedeCambiarEstadoMolde(const Usuario& u);  // the editors and Mechanic

// Look-ups from typed text trim and ignore case; links between stored records are exact.
std::shared_ptr<Maquina> maquinaPorNombre(const QString& nombre);
std::shared_ptr<OrdenProduccion> ordenPorNumero(const QString& numero);
// The name, as stored, of another in-use machine that runs the order; empty when none.
QString ordenEnOtraMaquina(const QString& numero, const QString& maquina);
QList<QString> maquinasConOrden(const QString& numero, const QString& excluir = {});
std::shared_ptr<OrdenProduccion> ordenRunningDe(const Maquina& m);
std::shared_ptr<Molde> moldePorCodigo(const QString& codigo);
QString textoMolde(const QString& codigo);
std::shared_ptr<MaterialAlmacen> materialDeMaquina(const Maquina& m);
ListaProduccion produccionDe(const Maquina& m);
double materialConsumido(const Maquina& m);
// Over movimientos, or over a part of it that holds every stock out of the machine's order.
double entregadoAMaquina(const Maquina& m, const ListaMovimientos& movs = movimientos);
QString turnoSegunHora(const QDateTime& t);
bool operadorEsDeOtroTurno72(const Maquina& m, const QDateTime& t);
bool credencialAdminValida(const Usuario& u, const QString& nombre, const QString& contrasena);
QString etiquetaEventoOperador(const QString& evento);
ListaEventosOperador eventosDeMaquina(const QString& maquina);
ListaEdiciones edicionesDeMaquina(const Maquina& m);

// Machine state, in memory only; the caller saves the machine.
void limpiarPausaYEspera70(Maquina& m);
void cerrarOperadorMaquina(Maquina& m, const QString& usuario);
// Logs an operator event first in listaEventosOperador and sends it (not awaited).
void registrarEventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario);
