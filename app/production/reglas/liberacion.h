#pragma once
// The release of a machine: the run taken off without completing its order. Three questions
// first (why, when the order still misses pieces; where the mould goes; where the leftover is
// stored), and any cancel changes nothing; then the plan: the leftover back in stock, the release
// on the order and as a machine event, the mould to its rack when so chosen, the order back to
// "Pending" or on to another machine that runs it, and the machine freed with its interruptions
// and its operator.
#include "core/cambios.h"
#include "production/reglas/pausas.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The reasons of a release, in the order the dialog offers them (the first is preselected); the
// English value is stored, the label of the current language shown.
namespace MotivoLiberacion {
inline constexpr QLatin1String cambioOrden{"Order change"};
inline constexpr QLatin1String moldeDanado{"Mold damaged or to repair"};
inline constexpr QLatin1String averia{"Machine breakdown"};
inline constexpr QLatin1String ordenAOtra{"Order moves to another machine"};
inline constexpr QLatin1String otro{"Other"};
QList<QString> todos();
// The label of a reason in the current language; any other value as it is.
QString etiqueta(const QString& motivo);
}  // namespace MotivoLiberacion

// Where the mould of a released machine goes.
namespace DestinoMolde {
inline constexpr QLatin1String montado{"montado"};
inline constexpr QLatin1String rack{"rack"};
QList<QString> todos();
QString etiqueta(const QString& destino);  // in the current language
QString paraEvento(const QString& destino);  // "Stays mounted", "Back to rack"
}  // namespace DestinoMolde

// --- The reason dialog ("Active order").

struct CamposMotivoLiberacion {
    QString motivo = MotivoLiberacion::cambioOrden;
    QString nota;
};
// The reason text: the stored value, then ": " and the trimmed note when there is one. "Other"
// needs a note ("Write the reason in the note").
MotivoOError textoMotivoLiberacion(const CamposMotivoLiberacion& c);

// --- The destination dialog ("Mold destination"): the choice, and with "rack" the rack and the
// position, trimmed (they may be empty).

struct DestinoElegido {
    QString destino = DestinoMolde::montado;
    QString rack, posicion;
};

// --- The leftover dialog ("Leftover material"): its location, trimmed, required.

MotivoOError ubicacionSobrante(const QString& texto);

// --- The flow.

enum class PreguntaLiberacion { Motivo, Destino, Sobrante };
struct RespuestasLiberacion {
    bool detenida = false;  // a dialog cancelled
    std::optional<QString> motivo;
    std::optional<DestinoElegido> destino;
    // The leftover dialog: the location given, for the pounds and the material it showed.
    std::optional<QString> ubicacion;
    double sobranteLb = 0;
    QString materialCodigo;
};
struct PasoLiberacion : PasoAccion<PreguntaLiberacion> {
    double faltan = 0, total = 0;                // the reason: pieces still missing, of the order's total
    std::shared_ptr<Molde> molde;                // the destination: the run's mould
    std::shared_ptr<MaterialAlmacen> material;   // the leftover: the run's material
    double sobranteLb = 0;                       // and what is still at the machine
};
// The first question not answered yet: the reason when the order misses pieces, the destination
// when the run's mould is listed, the leftover when the run's material is found and something is
// still at the machine; then done. Any cancel: a stop with the notice "Release cancelled — the
// machine was not modified".
PasoLiberacion pasoLiberacion(const Maquina& m, const RespuestasLiberacion& r);

struct PlanLiberacion {
    Plan plan;
    // The leftover's material is no longer listed: nothing returned, and the user is told ("That
    // material is not in the catalog").
    bool sobranteSinMaterial = false;
};
// In this order: the leftover returned (its material taken afresh by its code); the order's
// release fields when a reason was given; the "liberacion" event; the moulds to the rack chosen;
// the order back to "Pending" on this machine, or, when other machines still run it, on the
// first of them if it named this one; the operator closed ("fin"); the machine freed and saved.
PlanLiberacion planLiberacion(const std::shared_ptr<Maquina>& m, const QString& usuario, const RespuestasLiberacion& r,
                              const FechaHora& ahora);
