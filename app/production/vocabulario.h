#pragma once
// The production floor's vocabulary: the value sets it stores and the look-ups over the shared
// lists (the shift rule among them). The floor's role tests are in core/roles.h, the machine state
// operations in production/reglas/estado_maquina.h, the production figures in
// production/reglas/figuras.h and the run-start decisions in production/reglas/arranque.h.
#include "core/cambios.h"
#include "core/listas.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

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
// In the order the mould dialog and the state menu offer them.
QList<QString> todos();
// What a state is called in the current language ("En rack", "En máquina", "Mantenimiento");
// any other value as it is stored.
QString etiqueta(const QString& estado);
}  // namespace EstadoMolde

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
// What the waiting dialog preselects for a stored reason: the reason itself when it is one of
// these, else "Waiting for order".
QString preseleccion(const QString& guardado);
}  // namespace MotivoEspera

// Look-ups from typed text trim and ignore case; links between stored records are exact.
std::shared_ptr<Maquina> maquinaPorNombre(const QString& nombre);
std::shared_ptr<OrdenProduccion> ordenPorNumero(const QString& numero);
// The name, as stored, of another in-use machine that runs the order; none when there is none
// (a machine stored with an empty name is still a machine that runs it).
std::optional<QString> ordenEnOtraMaquina(const QString& numero, const QString& maquina);
QList<QString> maquinasConOrden(const QString& numero, const QString& excluir = {});
std::shared_ptr<OrdenProduccion> ordenRunningDe(const Maquina& m);
std::shared_ptr<Molde> moldePorCodigo(const QString& codigo);
QString textoMolde(const QString& codigo);
// The catalogue material the machine runs, the first of: its material code or material text as a
// code (trimmed, case ignored); the newest stock out of its order to it whose code is listed; its
// material text as a full name or name, exactly; the same trimmed, case ignored; none.
std::shared_ptr<MaterialAlmacen> materialDeMaquina(const Maquina& m);
// Three figures of a machine's current run that the warehouse uses too (defined, with the floor's
// other figures, in production/reglas/figuras.cpp): its records newest first, the pounds they
// consumed, and the pounds delivered to it by stock outs for its order.
ListaProduccion produccionDe(const Maquina& m);
double materialConsumido(const Maquina& m);
// Over movimientos, or over a part of it that holds every stock out of the machine's order.
double entregadoAMaquina(const Maquina& m, const ListaMovimientos& movs = movimientos);
QString turnoSegunHora(const QDateTime& t);
// The operator was registered in another shift than the one of t. Only a registration time with a
// time of day tells a shift: an empty or unreadable text, or a date alone, counts as the same shift.
bool operadorEsDeOtroTurno72(const Maquina& m, const QDateTime& t);

// Two administrator rules that differ on purpose; neither stands in for the other.
//
// The deletes' confirmation: some user of the list (listaUsuarios when none is given) is an
// "Admin" or "Super Admin" whose name, trimmed, equals the typed name trimmed, ignoring case, and
// whose password is the typed one exactly. Never while the user list is still the built-in one
// (listaUsuariosLeida).
bool credencialAdminValida(const Usuario& u, const QString& nombre, const QString& contrasena);
bool credencialAdminValida(const ListaUsuarios& usuarios, const QString& nombre, const QString& contrasena);
bool credencialAdminValida(const QString& nombre, const QString& contrasena);
// The shared run's authorisation: the first user of the list whose trimmed name equals the trimmed
// typed name ignoring case and whose password is the typed one exactly is the one asked; it
// authorises only when it is an administrator, and a first match of another role refuses (the
// walk does not go on). Gives that user's name as stored; none when refused. Never while the user
// list is still the built-in one.
std::optional<QString> autorizanteOrdenCompartida(const ListaUsuarios& usuarios, const QString& nombre,
                                                  const QString& contrasena);
// The operator log's label of an event; an unknown event as it is.
QString etiquetaEventoOperador(const QString& evento);
// The events of the machine of that exact name, newest first.
ListaEventosOperador eventosDeMaquina(const QString& maquina);
// The shift record edits of the machine (its exact name), in the list's order (newest first).
ListaEdiciones edicionesDeMaquina(const Maquina& m);

// Mould codes and mounting, used by the floor and by the warehouse's stock out (defined in
// production/reglas/moldes.cpp).
// A new mould code from a text: two letters (or "MO") and the lowest free number, four digits.
QString _siguienteCodigoMolde(const QString& texto);
// Every other machine that has this mould mounted lets go of it, and is saved: steps of plan.
void limpiarMoldeDeOtrasMaquinas70(const Molde& molde, const QString& maquina, Plan& plan);

// The identifier of an order made at ahora: "ORD-" and the milliseconds since the epoch, or the
// next millisecond that no order of the list holds, so two orders made in one millisecond do not
// name one document. Every new order takes its identifier here.
QString idOrdenNueva(const FechaHora& ahora, const ListaOrdenes& ordenes = listaOrdenes);
