#pragma once
// The machines tab as values: its state filters and their counts over the whole list, the
// machines it lists in order, the card of a machine, the operator's header. The counts and the
// review count of each card are indexes the store keeps (core/indices.h).
#include "core/indices.h"
#include "production/reglas/estado_maquina.h"
#include "production/vocabulario.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The filters, in the order of their chips; the chips' labels and the stored values alike, in
// English in both languages.
namespace FiltroMaquina {
inline constexpr QLatin1String todas{"All"};
inline constexpr QLatin1String enUso{"In use"};
inline constexpr QLatin1String pausadas{"Paused"};
inline constexpr QLatin1String enReparacion{"Under repair"};
inline constexpr QLatin1String disponibles{"Available"};
QList<QString> todos();
}  // namespace FiltroMaquina

// Under repair: waiting with "Machine under repair", or notes (upper-cased) that say it is out
// of service or under repair.
bool _enReparacion(const Maquina& m);
// The filters overlap: a waiting machine is "Paused" too; one in use may be under repair.
bool _pasaFiltro(const Maquina& m, const QString& filtro);

// What the list shows, in order: for an Operator with a machine of the day only that machine
// (its exact name); sorted by name character code by character code; those that pass the filter;
// and, with a search text (trimmed, lower-cased), those whose name, brand, model or serial
// number holds it.
ListaMaquinas maquinasFiltradas(const ListaMaquinas& lista, const QString& rol, const QString& maquinaDelOperador,
                                const QString& filtro, const QString& busqueda);

// The chips' counts, in the order of FiltroMaquina::todos(), over every machine of the list.
using ConteosMaquinas = std::array<qsizetype, 5>;
ConteosMaquinas conteosMaquinas(const ListaMaquinas& lista);
// The same over listaMaquinas, from the index of machines by the filters they pass.
ConteosMaquinas conteosMaquinasActuales();
// A chip's label: "In use (3)".
QString etiquetaFiltro(const QString& filtro, qsizetype n);

// The machines of listaMaquinas by the set of filters (but "All") they pass, one bit each in
// the order of the chips; a group's figure is its number of machines.
using IndiceMaquinasPorFiltros = indices::Grupos<Maquina, int, qsizetype>;
IndiceMaquinasPorFiltros& maquinasPorFiltros();

// The records of produccion that do not square (produccionNoCuadra), by their machine and
// order: a run's review count is its group's size, what alertasProduccion counts.
using IndiceAlertasPorCorrida = indices::Grupos<RegistroProduccion, std::pair<QString, QString>, int>;
IndiceAlertasPorCorrida& alertasPorCorrida();
int alertasDeCorrida(const Maquina& m);

// alertasDeCorrida as a list asks it for every machine after each change: the counts of the runs
// whose group did not change since the last question are kept, so a change asks the index only
// for the runs it touched.
class AlertasRecordadas {
public:
    int de(const Maquina& m);

private:
    std::optional<std::uint64_t> version_;
    QHash<std::pair<QString, QString>, int> porCorrida_;
    std::vector<std::pair<QString, QString>> cambiadas_;
};

// The card of a machine (English texts): its name, the lines under it (joined by line breaks
// when shown), their colour (none: the card's light grey), the state chip and whether the
// "AUTOMATIC" chip goes under it.
struct TarjetaMaquina {
    QString titulo;
    QStringList lineas;
    std::optional<std::uint32_t> colorLineas;
    EstadoMaquina chip;
    bool automatica = false;
};
// alertas: the run's review count (alertasProduccion).
TarjetaMaquina tarjetaMaquina(const Maquina& m, int alertas);
QString textoAutomatica();  // "AUTOMATIC" / "AUTOMÁTICA"

// The Operator's header (English only): "Your machine today: " and the machine, or
// "No machine selected yet"; its button "Change" or "Select machine".
struct EncabezadoOperador {
    QString prefijo, maquina, boton;
};
EncabezadoOperador encabezadoOperador(const QString& maquinaDelOperador);
// What the Operator's pick of a machine leaves as the machine of the day: the picked name,
// unless it names an automatic machine of the list (first with that exact name), which keeps
// the one there was.
QString maquinaDelDiaTrasElegir(const QString& actual, const QString& elegida, const ListaMaquinas& lista);
