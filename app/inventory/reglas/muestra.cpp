/*
 * Builds a fixed set of practice records and the plan that adds and saves them. decidirMuestra
 * says whether to offer them, datosMuestra creates them, muestraSinExistentes drops those whose
 * document is already taken, and planMuestra turns the rest into changes. The filter belongs
 * between creation and plan, since planMuestra itself compares nothing with the existing lists.
 * Records are passed along as shared pointers, so the filtered set and the plan refer to the same
 * objects that datosMuestra made.
 */
#include "inventory/reglas/muestra.h"

#include "core/nube.h"

#include <QSet>

QString claveMuestraOfrecida(const QString& empresa) { return QStringLiteral("muestra_ofrecida_") + empresa; }

DecisionMuestra decidirMuestra(const QString& empresa, bool yaOfrecida, bool sinMateriales) {
    // Each condition alone is enough to stay silent: no company, an earlier offer, or materials
    // already present.
    if (empresa.isEmpty() || yaOfrecida || !sinMateriales) return DecisionMuestra::Nada;
    return DecisionMuestra::Ofrecer;
}

namespace {

// Makes one sample material; supplier, packaging, minimum and note are the same for each, and the
// rest comes from the caller.
std::shared_ptr<MaterialAlmacen> material(const char* codigo, const char* nombre, const char* grado, const char* lote,
                                          const char* categoria, const char* color, const char* ubicacion,
                                          double cantidad, double temp, const QString& creadoPor,
                                          const QString& fecha) {
    auto m = std::make_shared<MaterialAlmacen>(QString::fromUtf8(codigo), QString::fromUtf8(nombre), cantidad, fecha);
    m->grado = QString::fromUtf8(grado);
    m->lote = QString::fromUtf8(lote);
    m->categoria = QString::fromUtf8(categoria);
    m->proveedor = QStringLiteral("EJEMPLO");
    m->presentacion = QStringLiteral("BOLSA 55Lb.");
    m->color = QString::fromUtf8(color);
    m->ubicacion = QString::fromUtf8(ubicacion);
    // With this minimum the three samples show both states: EJ0003 has 55 in stock and counts as
    // low, since 55 is not above the minimum, while 110 and 220 do not.
    m->stockMinimo = 55;
    m->tempSecado = temp;
    m->nota = QString::fromLatin1(kNotaMuestra);
    m->creadoPor = creadoPor;
    return m;
}

// Makes one sample mould, placed in a rack from the start; customer and note are the same for
// each.
std::shared_ptr<Molde> molde(const char* codigo, const char* nombre, const char* numero, std::int64_t cavidades,
                             const char* rack, const char* posicion, const QString& creadoPor) {
    auto m = std::make_shared<Molde>(QString::fromUtf8(codigo), QString::fromUtf8(nombre), QString::fromUtf8(numero),
                                     QStringLiteral("In rack"), creadoPor);
    m->cliente = QStringLiteral("CLIENTE EJEMPLO");
    m->cavidades = cavidades;
    m->rack = QString::fromUtf8(rack);
    m->posicion = QString::fromUtf8(posicion);
    m->notas = QString::fromLatin1(kNotaMuestra);
    return m;
}

// Returns the new records whose document id is not in use, in their original order. clave picks
// the text that names the document, which lets one template serve all three kinds. New records are
// compared with the existing ones only, not with one another, and both lists must hold non-null
// pointers.
template <class Lista, class Clave>
Lista sinLosDe(const Lista& nuevos, const Lista& existentes, Clave clave) {
    QSet<QString> ocupados;
    // Both sides go through _idSeguro, so texts that differ but lead to the same document still
    // count as a match.
    for (const auto& e : existentes) ocupados.insert(Nube::_idSeguro(clave(*e)));
    Lista out;
    for (const auto& n : nuevos)
        if (!ocupados.contains(Nube::_idSeguro(clave(*n)))) out << n;
    return out;
}

}  // namespace

DatosMuestra datosMuestra(const QString& creadoPor, const QString& fecha) {
    DatosMuestra d;
    // Each call makes new objects, so two calls never share a record.
    d.materiales << material("EJ0001", "EJEMPLO ABS", "GP-22", "EJ-001", "ABS", "NATURAL", "A1", 110, 180, creadoPor, fecha)
                 << material("EJ0002", "EJEMPLO POLICARBONATO", "PC-110", "EJ-002", "POLICARBONATO", "CLEAR", "A2", 220,
                             250, creadoPor, fecha)
                 << material("EJ0003", "EJEMPLO NYLON", "PA66-GF30", "EJ-003", "NYLON", "BLACK", "A3", 55, 175, creadoPor,
                             fecha);
    d.moldes << molde("EJMO01", "MOLDE EJEMPLO TAPA", "EJ-1001", 4, "Rack 1", "A1", creadoPor)
             << molde("EJMO02", "MOLDE EJEMPLO BASE", "EJ-1002", 2, "Rack 1", "A2", creadoPor)
             << molde("EJMO03", "MOLDE EJEMPLO CARCASA", "EJ-1003", 1, "Rack 2", "B1", creadoPor);
    const QString nota = QString::fromLatin1(kNotaMuestra);
    d.maquinas << std::make_shared<Maquina>(QStringLiteral("M-EJ1"), QStringLiteral("EJEMPLO"), QStringLiteral("INY-100"),
                                            100, 2020, creadoPor, nota)
               << std::make_shared<Maquina>(QStringLiteral("M-EJ2"), QStringLiteral("EJEMPLO"), QStringLiteral("INY-200"),
                                            200, 2021, creadoPor, nota);
    return d;
}

DatosMuestra muestraSinExistentes(const DatosMuestra& d, const ListaMateriales& materiales, const ListaMoldes& moldes,
                                  const ListaMaquinas& maquinas) {
    DatosMuestra out;
    out.materiales = sinLosDe(d.materiales, materiales, [](const MaterialAlmacen& m) { return m.codigo; });
    out.moldes = sinLosDe(d.moldes, moldes, [](const Molde& m) { return m.codigo; });
    // Machines are matched by name, where materials and moulds are matched by code.
    out.maquinas = sinLosDe(d.maquinas, maquinas, [](const Maquina& m) { return m.nombre; });
    return out;
}

// Each record is added to its list before it is saved, and both steps hold the same pointer. An
// empty set gives an empty plan.
Plan planMuestra(const DatosMuestra& d) {
    Plan p;
    for (const auto& m : d.materiales) {
        p.push_back(cambio::AgregarMaterial{m});
        p.push_back(cambio::GuardarMaterial{m});
    }
    for (const auto& m : d.moldes) {
        p.push_back(cambio::AgregarMolde{m});
        p.push_back(cambio::GuardarMolde{m});
    }
    for (const auto& m : d.maquinas) {
        p.push_back(cambio::AgregarMaquina{m});
        p.push_back(cambio::GuardarMaquina{m});
    }
    return p;
}
