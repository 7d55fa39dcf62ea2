#include "inventory/reglas/figuras.h"

#include "core/formato.h"

namespace {
bool mismaMaquina(const Movimiento& mv, const Maquina& m) { return mv.maquinaId == m.nombre || mv.maquina == m.nombre; }
}  // namespace

FigurasMaquinas::FigurasMaquinas(const ListaMovimientos& movs, const ListaProduccion& prod, const QString& soloCodigo)
    : movs_(movs), prod_(prod) {
    const bool filtrar = !soloCodigo.isNull();
    for (const auto& mv : movs_) {
        if (mv->tipo != TipoMovimiento::salida) continue;
        if (filtrar && mv->codigo != soloCodigo) continue;
        salidas_[Clave(mv->codigo, mv->orden)].push_back(mv.get());
    }
}

const QList<const Movimiento*>& FigurasMaquinas::salidas(const QString& codigo, const QString& orden) const {
    static const QList<const Movimiento*> ninguna;
    const auto it = salidas_.constFind(Clave(codigo, orden));
    return it == salidas_.constEnd() ? ninguna : *it;
}

const QList<const RegistroProduccion*>& FigurasMaquinas::registrosDe(const Maquina& m) const {
    static const QList<const RegistroProduccion*> ninguno;
    if (!registrosListos_) {
        for (const auto& r : prod_) registros_[Clave(r->maquina, r->orden)].push_back(r.get());
        registrosListos_ = true;
    }
    const auto it = registros_.constFind(Clave(m.nombre, m.usoOrden));
    return it == registros_.constEnd() ? ninguno : *it;
}

double FigurasMaquinas::entregado(const Maquina& m, const QString& codigo) const {
    double s = 0;
    for (const Movimiento* mv : salidas(codigo, m.usoOrden))
        if (mismaMaquina(*mv, m)) s += enSuma(mv->cantidad);
    return s;
}

double FigurasMaquinas::consumido(const Maquina& m, const QString& codigo) const {
    double propio = 0, todo = 0;
    for (const RegistroProduccion* r : registrosDe(m)) {
        todo += enSuma(r->consumidoLb);
        if (r->materialCodigo == codigo) propio += enSuma(r->consumidoLb);
    }
    return propio > 0 ? propio : todo;
}

double FigurasMaquinas::restante(const Maquina& m, const QString& codigo) const {
    return entregado(m, codigo) - consumido(m, codigo);
}

ListaMaquinas FigurasMaquinas::maquinasCon(const ListaMaquinas& maquinas, const QString& codigo) const {
    ListaMaquinas r;
    for (const auto& m : maquinas)
        if (m->enUso && entregado(*m, codigo) > 0) r.push_back(m);
    return r;
}

double FigurasMaquinas::totalEnMaquinas(const ListaMaquinas& maquinas, const QString& codigo) const {
    double s = 0;
    for (const auto& m : maquinasCon(maquinas, codigo)) s += restante(*m, codigo);
    return s;
}

std::optional<double> FigurasMaquinas::requeridoDeSalida(const QString& codigo, const QString& orden) const {
    for (const Movimiento* mv : salidas(codigo, orden))
        if (mv->ordenRequiere) return mv->ordenRequiere;
    return std::nullopt;
}

double entregadoDeMaterial(const Maquina& m, const QString& codigo) {
    return FigurasMaquinas(movimientos, produccion, codigo).entregado(m, codigo);
}
double consumidoDeMaterialEn(const Maquina& m, const QString& codigo) {
    return FigurasMaquinas(movimientos, produccion, codigo).consumido(m, codigo);
}
double restanteDeMaterialEn(const Maquina& m, const QString& codigo) {
    return FigurasMaquinas(movimientos, produccion, codigo).restante(m, codigo);
}
ListaMaquinas maquinasConMaterial(const MaterialAlmacen& material) {
    return FigurasMaquinas(movimientos, produccion, material.codigo).maquinasCon(listaMaquinas, material.codigo);
}
double totalEnMaquinas(const MaterialAlmacen& material) {
    return FigurasMaquinas(movimientos, produccion, material.codigo).totalEnMaquinas(listaMaquinas, material.codigo);
}

NivelRestante nivelRestante(double restante, double requerido) {
    if (restante <= 0) return NivelRestante::Nada;
    if (requerido > 0) {
        const double proporcion = restante / requerido;
        if (proporcion > 0.5) return NivelRestante::Suficiente;
        if (proporcion > 0.05) return NivelRestante::Poco;
        return NivelRestante::Nada;
    }
    return restante > 20 ? NivelRestante::Suficiente : NivelRestante::Poco;
}
