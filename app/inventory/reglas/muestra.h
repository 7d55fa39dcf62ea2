#pragma once
// Sample data for a company that starts empty: three materials, three moulds and two
// machines to practise on, offered once per company on this computer.
#include "core/cambios.h"

#include <QString>

// The preference that remembers the offer for a company.
QString claveMuestraOfrecida(const QString& empresa);

// Whether to offer (before the preference is written): a company is stored, it was not
// offered before here, and its material list is empty.
enum class DecisionMuestra { Nada, Ofrecer };
DecisionMuestra decidirMuestra(const QString& empresa, bool yaOfrecida, bool sinMateriales);

struct DatosMuestra {
    ListaMateriales materiales;
    ListaMoldes moldes;
    ListaMaquinas maquinas;
};

inline constexpr char kNotaMuestra[] = "DATOS DE EJEMPLO / SAMPLE DATA";

// The records in the order they are added and saved; fecha is today as YYYY-MM-DD.
DatosMuestra datosMuestra(const QString& creadoPor, const QString& fecha);
// What of the sample data may be written: a record whose document already exists in the
// lists (another computer loaded the data meanwhile, or a real machine has that name) is
// left out rather than overwritten.
DatosMuestra muestraSinExistentes(const DatosMuestra& d, const ListaMateriales& materiales,
                                  const ListaMoldes& moldes, const ListaMaquinas& maquinas);
// Every record added to its list and created, materials first, then moulds, then machines.
Plan planMuestra(const DatosMuestra& d);
