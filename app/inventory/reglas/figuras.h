#pragma once
// Pounds of a material still at the machines that run an order with it: delivered by stock
// outs of the machine's current order, consumed by the run's production records, and the
// remainder. Every text comparison is exact (case and blanks count).
#include "core/indices.h"
#include "core/listas.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The stock outs of the module-level movements by material and order, and the production
// records by machine and order: the indexes the store keeps (core/indices.h).
using IndiceSalidasPorMaterialYOrden = indices::Grupos<Movimiento, std::pair<QString, QString>, char>;
using IndiceRegistrosPorMaquinaYOrden = indices::Grupos<RegistroProduccion, std::pair<QString, QString>, char>;
IndiceSalidasPorMaterialYOrden& salidasPorMaterialYOrden();
IndiceRegistrosPorMaquinaYOrden& registrosPorMaquinaYOrden();

// The lists indexed once, so that figures for many machines do not scan them per machine.
// It keeps (shared, not copied) the lists it was given, so their records outlive it.
class FigurasMaquinas {
public:
    // Over the module-level lists, through the store's indexes: nothing is walked.
    FigurasMaquinas();
    // soloCodigo: index only the stock outs of that material (the detail of one material).
    FigurasMaquinas(const ListaMovimientos& movs, const ListaProduccion& prod, const QString& soloCodigo = {});

    // Sum of the stock outs of the material to the machine for its current order
    // (matched by maquinaId or maquina).
    double entregado(const Maquina& m, const QString& codigo) const;
    // The run's records of that material when they add up to more than 0, else all of the
    // run's records (records written without a material code count for it then).
    double consumido(const Maquina& m, const QString& codigo) const;
    // Delivered minus consumed; not clamped.
    double restante(const Maquina& m, const QString& codigo) const;
    // The in-use machines, in list order, that were delivered some of the material.
    ListaMaquinas maquinasCon(const ListaMaquinas& maquinas, const QString& codigo) const;
    // Sum of the remainders over those machines; negative ones count as they are.
    double totalEnMaquinas(const ListaMaquinas& maquinas, const QString& codigo) const;

    // The requirement of the newest stock out of the material for the order that carries
    // one (any machine).
    std::optional<double> requeridoDeSalida(const QString& codigo, const QString& orden) const;
    // The production records of the machine's current run (name and order exact).
    QList<const RegistroProduccion*> registrosDe(const Maquina& m) const;

private:
    using Clave = std::pair<QString, QString>;
    QList<const Movimiento*> salidas(const QString& codigo, const QString& orden) const;

    const bool deIndices_ = false;
    const ListaMovimientos movs_;
    const ListaProduccion prod_;
    QHash<Clave, QList<const Movimiento*>> salidas_;   // (codigo, orden) -> OUT movements, list order
    mutable QHash<Clave, QList<const RegistroProduccion*>> registros_;  // (maquina, orden), built at first use
    mutable bool registrosListos_ = false;
};

// The same figures over the module-level lists at the moment of the call.
double entregadoDeMaterial(const Maquina& m, const QString& codigo);
double consumidoDeMaterialEn(const Maquina& m, const QString& codigo);
double restanteDeMaterialEn(const Maquina& m, const QString& codigo);
ListaMaquinas maquinasConMaterial(const MaterialAlmacen& material);
double totalEnMaquinas(const MaterialAlmacen& material);

// How a remainder at a machine is coloured, from the remainder and the run's requirement.
enum class NivelRestante { Nada, Poco, Suficiente };  // coral, amber, green
NivelRestante nivelRestante(double restante, double requerido);
