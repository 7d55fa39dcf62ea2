/*
 * Adds up, per machine, the material delivered, consumed and left, from two lookups keyed by pairs
 * of texts. salidas and registrosDe are the way to the data: one flag, set by the constructor,
 * sends both either to the shared indexes or to hashes built from the lists given. The sums rest
 * on those two, and the machine filter and the total rest on the sums.
 */
#include "inventory/reglas/figuras.h"

#include "core/formato.h"

namespace {
// Both fields are held against the machine's name, so an out that matches on both still counts
// once.
bool mismaMaquina(const Movimiento& mv, const Maquina& m) { return mv.maquinaId == m.nombre || mv.maquina == m.nombre; }
}  // namespace

IndiceSalidasPorMaterialYOrden& salidasPorMaterialYOrden() {
    static IndiceSalidasPorMaterialYOrden i(
        [](const Movimiento& m) {
            // Movements of other kinds give no key, as only outs deliver to a machine.
            return m.tipo == TipoMovimiento::salida ? std::optional(std::pair(m.codigo, m.orden)) : std::nullopt;
        },
        [](const auto&) { return char(0); });
    return i;
}

IndiceRegistrosPorMaquinaYOrden& registrosPorMaquinaYOrden() {
    static IndiceRegistrosPorMaquinaYOrden i([](const RegistroProduccion& r) { return std::optional(std::pair(r.maquina, r.orden)); },
                                            [](const auto&) { return char(0); });
    return i;
}

// The lists and hashes stay empty here; the flag makes each query ask the shared indexes instead.
FigurasMaquinas::FigurasMaquinas() : deIndices_(true) {}

FigurasMaquinas::FigurasMaquinas(const ListaMovimientos& movs, const ListaProduccion& prod, const QString& soloCodigo)
    : movs_(movs), prod_(prod) {
    // Null, the default, means no filter. An empty text that is not null does filter, down to the
    // outs with an empty code.
    const bool filtrar = !soloCodigo.isNull();
    for (const auto& mv : movs_) {
        if (mv->tipo != TipoMovimiento::salida) continue;
        if (filtrar && mv->codigo != soloCodigo) continue;
        salidas_[Clave(mv->codigo, mv->orden)].push_back(mv.get());
    }
}

namespace {
template <class G>
auto punteros(const G* g) {
    // decltype does not evaluate its operand, so naming g's members is harmless before the null
    // check below.
    QList<const std::remove_cvref_t<decltype(*g->miembros.front().rec)>*> l;
    if (!g) return l;
    l.reserve(qsizetype(g->miembros.size()));
    for (const auto& m : g->miembros) l.push_back(m.rec.get());
    return l;
}
}  // namespace

QList<const Movimiento*> FigurasMaquinas::salidas(const QString& codigo, const QString& orden) const {
    if (deIndices_) return punteros(salidasPorMaterialYOrden().grupo(Clave(codigo, orden)));
    return salidas_.value(Clave(codigo, orden));
}

QList<const RegistroProduccion*> FigurasMaquinas::registrosDe(const Maquina& m) const {
    if (deIndices_) return punteros(registrosPorMaquinaYOrden().grupo(Clave(m.nombre, m.usoOrden)));
    // Filled on the first request, so a caller that asks only for deliveries never walks the
    // production list. This const method therefore writes to the object once.
    if (!registrosListos_) {
        for (const auto& r : prod_) registros_[Clave(r->maquina, r->orden)].push_back(r.get());
        registrosListos_ = true;
    }
    return registros_.value(Clave(m.nombre, m.usoOrden));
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
    // With sums of 30 for material A and 10 for B, asking for A gives 30, and asking for C, which
    // has no record, gives 40.
    return propio > 0 ? propio : todo;
}

// 100 delivered against 120 consumed gives -20.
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
    // The walk starts at the front and stops at the first hit, so "newest" holds only while the
    // outs are listed newest first.
    for (const Movimiento* mv : salidas(codigo, orden))
        if (mv->ordenRequiere) return mv->ordenRequiere;
    return std::nullopt;
}

double entregadoDeMaterial(const Maquina& m, const QString& codigo) { return FigurasMaquinas().entregado(m, codigo); }
double consumidoDeMaterialEn(const Maquina& m, const QString& codigo) { return FigurasMaquinas().consumido(m, codigo); }
double restanteDeMaterialEn(const Maquina& m, const QString& codigo) { return FigurasMaquinas().restante(m, codigo); }
ListaMaquinas maquinasConMaterial(const MaterialAlmacen& material) {
    return FigurasMaquinas().maquinasCon(listaMaquinas, material.codigo);
}
double totalEnMaquinas(const MaterialAlmacen& material) {
    return FigurasMaquinas().totalEnMaquinas(listaMaquinas, material.codigo);
}

// Both limits are strict. With 100 required, 51 left is Suficiente, 50 is Poco and 5 is Nada.
// Without a requirement 21 is Suficiente and 20 is Poco.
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
