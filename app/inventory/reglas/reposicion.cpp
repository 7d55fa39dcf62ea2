/*
 * Finds the running orders whose material is about to run out and words the reminder for each.
 * materialesPorReponer walks listaMaquinas, asks necesidadPendiente for the pounds still to be
 * used, and has faltaMaterial compare them with the stock plus what is left at the machine. It
 * reads module-level lists, which is why reposicionLista should be true first.
 */
#include "inventory/reglas/reposicion.h"

#include "core/formato.h"
#include "inventory/reglas/figuras.h"
#include "production/vocabulario.h"

#include <algorithm>

bool reposicionLista(bool puedeEditar) {
    return puedeEditar && !materiales.isEmpty() && !listaMaquinas.isEmpty() && !movimientos.isEmpty();
}

std::optional<double> necesidadPendiente(const Maquina& m, const MaterialAlmacen& mat, const FigurasMaquinas& f) {
    double necesidad = m.usoRequerido;
    if (necesidad <= 0) necesidad = f.requeridoDeSalida(mat.codigo, m.usoOrden).value_or(0);
    if (necesidad <= 0) return std::nullopt;
    const auto registros = f.registrosDe(m);
    // Without a piece target the pounds consumed are subtracted. With one, the need shrinks by the
    // share of pieces made: 1000 lb for 500 pieces with 200 made is 0.4 done, so 600 lb remain.
    if (m.usoPiezas <= 0) {
        for (const RegistroProduccion* r : registros) necesidad -= r->consumidoLb;
    } else {
        double piezas = 0;
        for (const RegistroProduccion* r : registros) piezas += r->piezas;
        const double fraccion = std::clamp(piezas / double(m.usoPiezas), 0.0, 1.0);
        necesidad *= 1 - fraccion;
    }
    // Written as a negation so that NaN also ends as no need.
    if (!(necesidad > 0.001)) return std::nullopt;
    return necesidad;
}

bool faltaMaterial(double disponible, double necesidad) { return disponible <= necesidad * 0.2; }

QList<PendienteReposicion> materialesPorReponer() {
    QList<PendienteReposicion> r;
    const FigurasMaquinas f;
    for (const auto& m : listaMaquinas) {
        if (!m->enUso || m->usoOrden.isEmpty() || m->usoMaterial.isEmpty()) continue;
        const auto mat = materialDeMaquina(*m);
        if (!mat) continue;
        const auto necesidad = necesidadPendiente(*m, *mat, f);
        if (!necesidad) continue;
        // A negative remainder counts as 0, so it cannot reduce the warehouse stock.
        const double enMaquina = std::max(0.0, f.restante(*m, mat->codigo));
        const double disponible = mat->cantidad + enMaquina;
        if (faltaMaterial(disponible, *necesidad)) r.push_back({mat, m, disponible, *necesidad});
    }
    return r;
}

QString tituloPendiente(const PendienteReposicion& p) {
    return p.material->grado.isEmpty() ? p.material->nombre : p.material->nombre + QLatin1Char(' ') + p.material->grado;
}

QString subtituloPendiente(const PendienteReposicion& p) {
    return QStringLiteral("Order ") + p.maquina->usoOrden + QStringLiteral(" on ") + p.maquina->nombre +
           QStringLiteral(" - only ") + fmtLb(p.disponible) + QStringLiteral(" lb left (needs ") + fmtLb(p.requerido) +
           QStringLiteral(" lb to finish)");
}
