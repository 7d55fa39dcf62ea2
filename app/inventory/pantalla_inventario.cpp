#include "inventory/pantalla_inventario.h"

bool PantallaInventario::_rolOperador(const QString& rol) { return rol == QLatin1String("Operator"); }
bool PantallaInventario::_rolMecanico(const QString& rol) { return rol == QLatin1String("Mechanic"); }
bool PantallaInventario::_rolQC(const QString& rol) { return rol == QLatin1String("QC"); }
bool PantallaInventario::esAdmin(const QString& rol) {
    return rol == QLatin1String("Admin") || rol == QLatin1String("Super Admin");
}
bool PantallaInventario::verMateriales(const QString& rol) { return !_rolOperador(rol) && !_rolMecanico(rol); }
bool PantallaInventario::puedeEditar(const QString& rol) {
    return esAdmin(rol) || rol == QLatin1String("Editor") || rol == QLatin1String("Material Handler");
}
bool PantallaInventario::verMoldes(const QString& rol) { return !_rolOperador(rol); }

std::vector<PestanaInv> PantallaInventario::pestanasDe(const QString& rol) {
    std::vector<PestanaInv> p;
    if (verMateriales(rol)) {
        p.push_back(PestanaInv::Materiales);
        p.push_back(PestanaInv::Resumen);
        p.push_back(PestanaInv::PorMaquina);
    }
    if (verMoldes(rol)) p.push_back(PestanaInv::Moldes);
    if (verMateriales(rol)) p.push_back(PestanaInv::Ordenes);
    p.push_back(PestanaInv::Maquinas);
    return p;
}

int PantallaInventario::pestanaInicial(const QString& rol) {
    if (_rolOperador(rol) || _rolMecanico(rol) || _rolQC(rol)) return int(pestanasDe(rol).size()) - 1;
    return 0;
}

std::vector<AccionInv> PantallaInventario::accionesDe(const QString& rol) {
    std::vector<AccionInv> a;
    if (esAdmin(rol)) a.push_back(AccionInv::Usuarios);
    if (puedeEditar(rol)) a.push_back(AccionInv::Importar);
    if (verMateriales(rol)) a.push_back(AccionInv::Respaldo);
    a.push_back(AccionInv::Ayuda);
    a.push_back(AccionInv::Idioma);
    a.push_back(AccionInv::CerrarSesion);
    return a;
}
