#pragma once
// The replenishment reminder's rule: running orders whose material, in the warehouse and
// still at the machine, is at most a fifth of what the order still needs.
#include "core/listas.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class FigurasMaquinas;

struct PendienteReposicion {
    std::shared_ptr<MaterialAlmacen> material;
    std::shared_ptr<Maquina> maquina;
    double disponible = 0;  // stock plus what is still at the machine
    double requerido = 0;   // what the order still needs
};

// The check runs only for users who may edit materials, once materials, machines and
// movements have all arrived.
bool reposicionLista(bool puedeEditar);

// What the machine's order still needs of the material, when above 0.001 lb: the machine's
// requirement (else the newest stock out's requirement for the order), less the work done.
std::optional<double> necesidadPendiente(const Maquina& m, const MaterialAlmacen& mat, const FigurasMaquinas& f);

// Short when what is available is at most 20 % of the need.
bool faltaMaterial(double disponible, double necesidad);

// A reminder row: the material's name and grade; "Order <order> on <machine> - only <n> lb
// left (needs <n> lb to finish)".
QString tituloPendiente(const PendienteReposicion& p);
QString subtituloPendiente(const PendienteReposicion& p);

// Over the module-level lists, in machine order; a material may stand once per machine.
QList<PendienteReposicion> materialesPorReponer();
