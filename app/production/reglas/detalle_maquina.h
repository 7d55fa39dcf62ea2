#pragma once
// What the machine detail shows, as texts and choices: its title, the rows of the run, the
// production lines (progress, shots, warnings, the records, edits and operator log), the action
// tiles each role is offered in each state, the identity rows, and the plans of its photos. The
// screen lays these out; nothing here draws.
#include "core/cambios.h"
#include "production/reglas/colores.h"
#include "production/reglas/figuras.h"
#include "production/reglas/fila_detalle.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// --- Heading.

// The name when it begins with "machine" in any case, else "Machine " and the name.
QString tituloDetalleMaquina(const Maquina& m);
// Make and model, the ones not empty joined by a blank.
QString subtituloDetalleMaquina(const Maquina& m);


// --- Not in use.

// "WAITING - not running" and its rows, when the idle machine waits; none otherwise.
struct BloqueEspera {
    QString titulo;
    QList<FilaDetalle> filas;
};
std::optional<BloqueEspera> bloqueEspera(const Maquina& m);
// The waiting button's label for the editors and "Mechanic" on an idle machine; none otherwise.
std::optional<QString> botonEspera(const Maquina& m, const Usuario& u);
// "Authorized operator: ..." on an idle machine with an authorised operator; none otherwise.
std::optional<QString> lineaOperadorAutorizado(const Maquina& m);

// --- The run (in use).

// From "Marked In use" to "Work center", in order.
QList<FilaDetalle> filasEnUso(const Maquina& m);
// "PRODUCTION - ORDER #<order>", or "PRODUCTION" without an order.
QString encabezadoProduccion(const Maquina& m);
// The order's progress: the bar's fill (clamped to 0..1) and its line (the percentage not
// clamped); none when the run has no pieces to make.
struct ProgresoOrden {
    double fraccion = 0;
    QString texto;
};
std::optional<ProgresoOrden> progresoOrden(const Maquina& m, const FigurasCorrida& f);
QString lineaShots(const FigurasCorrida& f);
// The two warnings, each when it applies: nothing delivered, and records that do not square.
std::optional<QString> avisoSinEntrega(const FigurasCorrida& f);
std::optional<QString> avisoAlertas(const FigurasCorrida& f);
// The stop's and the short pause's rows, while each holds.
QList<FilaDetalle> filasParo(const Maquina& m);

// How many of each list the screen shows.
inline constexpr int kLineasRegistros = 6;
inline constexpr int kLineasEdiciones = 4;
inline constexpr int kLineasEventos = 6;

// A record of the run: its line (English in both languages), coral when it does not square.
struct LineaRegistro {
    QString texto;
    bool noCuadra = false;
};
// balance: balanceTras of the record, shown when the run has pieces to make.
LineaRegistro lineaRegistro(const Maquina& m, const RegistroProduccion& r, double balance);
// An edit: the pencil, when, by whom and what changed (resumen).
QString lineaEdicion(const EdicionTurno& e, const QString& resumen);
// An operator event: the label, the operator, when, and who did it when that is someone else.
QString lineaEvento(const EventoOperador& e);

// --- Actions.

// What a tile runs; a duty of the screen or a screen it opens.
enum class AccionDetalle {
    Liberar, PausaRapida, Reanudar, Detener, Completar, EditarDatos, ImprimirOrden, HojaProduccion,
    Historial, TurnoProduccion, RegistrarOperador, ContinuarTrabajo, CambiarOperador, QuitarOperador,
    VerMolde, MarcarEnUso, AutorizarOperador, QuitarAutorizacion
};
struct TileAccion {
    AccionDetalle accion;
    QString nombre;  // the object name the screen gives it
    QString etiqueta;
    std::uint32_t color;
    bool borde = false;  // outlined, else filled
};
// The machine has runs in its history: a record of its exact name.
bool tieneHistorial(const QString& maquina, const ListaProduccion& registros = produccion);
// The tiles inside the run's card, in order, each under its condition. conHistorial: the
// machine has runs in its history; molde: the mould found for the machine's mould code.
QList<TileAccion> tilesEnUso(const Maquina& m, const Usuario& u, bool conHistorial, const Molde* molde);
// "Mark in use" for the editors on an idle machine; none otherwise.
std::optional<TileAccion> tileMarcarEnUso(const Maquina& m, const Usuario& u);
// The idle machine's operator tiles: "Register operator" while nobody is registered (those who
// may operate), "Authorize operator" or "Remove authorization" (administrators).
QList<TileAccion> tilesOperadorInactiva(const Maquina& m, const Usuario& u);

// --- Identity and photos.

QList<FilaDetalle> filasIdentidad(const Maquina& m);
inline constexpr int kMaxFotosMaquina = 3;
// Under the photos (English in both languages).
QString pistaFotosMaquina();
// The photos become fotos (a photo added at the end, one removed) and the slots of the
// machine's name take them.
Plan planFotosMaquina(const std::shared_ptr<Maquina>& m, ListaFotos fotos);
