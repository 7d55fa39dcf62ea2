/*
 * Picks automatic mould codes, frees a mould from the machines that should no longer hold it, and
 * checks and applies the mould dialog. The dialog's texts pass first through revisarMolde and then
 * planMolde; both work out the final code with codigoDeMolde, so they must be given the same list
 * to agree on it. Changes are only gathered in a plan, which the caller applies in order.
 */
#include "production/reglas/moldes.h"

#include "core/nube.h"
#include "core/numeros.h"

#include <QSet>

QString _siguienteCodigoMolde(const QString& texto, const ListaMoldes& moldes) {
    QString prefijo;
    // Characters outside A to Z are skipped, not replaced: "4 Lids" gives "LI", "7-b" gives "B",
    // and "123" falls to "MO".
    for (QChar c : texto.trimmed().toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) prefijo += c;
        if (prefijo.size() == 2) break;
    }
    if (prefijo.isEmpty()) prefijo = QStringLiteral("MO");

    // Both the code and its document name are held, hence room for two entries per mould. A
    // candidate is checked against the two at once.
    QSet<QString> tomados;
    tomados.reserve(moldes.size() * 2);
    for (const auto& m : moldes) {
        tomados.insert(m->codigo);
        tomados.insert(Nube::_idSeguro(m->codigo));
    }
    // The first gap is taken, not the number after the highest: with LI0001 and LI0003 listed the
    // result is LI0002. Four digits are a minimum width, so 10000 follows 9999 in full. The loop
    // ends because the set is finite.
    for (qint64 n = 1;; ++n) {
        const QString c = prefijo + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!tomados.contains(c)) return c;
    }
}

QString _siguienteCodigoMolde(const QString& texto) { return _siguienteCodigoMolde(texto, listaMoldes); }

ListaMaquinas maquinasConMoldeFuera(const QString& codigoMolde, const QString& maquina, const ListaMaquinas& maquinas) {
    ListaMaquinas r;
    // With an empty machine name, each machine that has a name and holds the code is returned.
    const QString destino = maquina.trimmed().toLower();
    for (const auto& m : maquinas)
        if (m->nombre.trimmed().toLower() != destino && m->usoMoldeCodigo == codigoMolde) r << m;
    return r;
}

void limpiarMoldeDeOtrasMaquinas70(const Molde& k, const QString& maquina, Plan& plan) {
    for (const auto& m : maquinasConMoldeFuera(k.codigo, maquina, listaMaquinas)) {
        // The change is made on a copy and carried by the plan; the save follows it so that the
        // record is written with the mould already cleared.
        Maquina sin = *m;
        sin.usoMoldeCodigo.clear();
        plan.push_back(cambio::PonerMaquina{m, std::move(sin)});
        plan.push_back(cambio::GuardarMaquina{m});
    }
}

CamposMolde camposDe(const Molde& k) {
    CamposMolde c;
    c.codigo = k.codigo;
    c.nombre = k.nombre;
    c.numeroMolde = k.numeroMolde;
    c.cliente = k.cliente;
    c.maquina = k.maquina;
    c.cavidades = k.cavidades >= 1 ? QString::number(k.cavidades) : QString();
    c.rack = k.rack;
    c.posicion = k.posicion;
    c.estado = k.estado;
    c.notas = k.notas;
    return c;
}

CamposMolde camposMoldeNuevo() {
    CamposMolde c;
    c.estado = EstadoMolde::enRack;
    return c;
}

QString codigoDeMolde(const CamposMolde& c, const ListaMoldes& lista) {
    const QString t = c.codigo.trimmed().toUpper();
    // Clearing the code of a listed mould asks for a new one, because its present code counts as
    // taken: LI0001 saved with a blank code and the name "Lid" becomes LI0002 if that is free.
    return t.isEmpty() ? _siguienteCodigoMolde(c.nombre, lista) : t;
}

namespace {
// The document a listed record is saved to: the one it was read from, else its key's.
QString documentoDe(const Molde& k) { return k.docId.isEmpty() ? Nube::_idSeguro(k.codigo) : k.docId; }
}  // namespace

std::optional<QString> revisarMolde(const CamposMolde& c, const std::optional<QString>& anterior,
                                    const ListaMoldes& lista) {
    // The name is checked first, as a blank code is derived from it on the next line.
    if (c.nombre.trimmed().isEmpty()) return QStringLiteral("Part / mold name is required");
    const QString codigo = codigoDeMolde(c, lista);
    const QString tomado = QStringLiteral("That code already exists");
    if (!codigoEsDocumento(codigo)) return tomado;
    const QString doc = Nube::_idSeguro(codigo);
    // Found in a pass of its own, since a clashing mould may stand in the list before the edited
    // one. It stays empty for a new mould, and then no document is exempt.
    std::optional<QString> propio;
    for (const auto& k : lista)
        if (anterior && k->codigo == *anterior) propio = documentoDe(*k);
    for (const auto& k : lista) {
        if (anterior && k->codigo == *anterior) continue;
        if (k->codigo == codigo) return tomado;
        // Another mould's document would be written over.
        if (doc != propio && (Nube::_idSeguro(k->codigo) == doc || k->docId == doc)) return tomado;
    }
    return std::nullopt;
}

PlanMolde planMolde(const CamposMolde& c, const CamposMolde& inicial, const std::shared_ptr<Molde>& actual,
                    const QString& usuario, const ListaMoldes& lista) {
    PlanMolde r;
    const bool nuevo = !actual;
    Molde v = nuevo ? Molde({}, {}, {}, {}, usuario) : *actual;
    // True for each field of a new mould; for an edit, only where the text differs from the one
    // the dialog opened with.
    auto cambio = [&](const QString CamposMolde::*campo) { return nuevo || c.*campo != inicial.*campo; };
    auto texto = [&](const QString CamposMolde::*campo, QString Molde::*destino) {
        if (cambio(campo)) v.*destino = (c.*campo).trimmed();
    };
    v.codigo = codigoDeMolde(c, lista);
    texto(&CamposMolde::nombre, &Molde::nombre);
    texto(&CamposMolde::numeroMolde, &Molde::numeroMolde);
    texto(&CamposMolde::cliente, &Molde::cliente);
    texto(&CamposMolde::maquina, &Molde::maquina);
    texto(&CamposMolde::rack, &Molde::rack);
    texto(&CamposMolde::posicion, &Molde::posicion);
    texto(&CamposMolde::notas, &Molde::notas);
    if (cambio(&CamposMolde::cavidades)) v.cavidades = enteroDeFormulario(c.cavidades).value_or(0);
    // Copied without trimming, as it is the stored value of a choice and not typed text.
    if (cambio(&CamposMolde::estado)) v.estado = c.estado;

    if (nuevo) {
        r.registro = std::make_shared<Molde>(std::move(v));
        r.plan.push_back(cambio::AgregarMolde{r.registro});
    } else {
        r.registro = actual;
        // v is copied, not moved, because its code is compared with the old one below.
        r.plan.push_back(cambio::PonerMolde{actual, v});
    }
    // A new code moves the document: the store writes the new one and deletes the old at once
    // (one document for both codes: only updated).
    r.plan.push_back(cambio::GuardarMolde{r.registro});
    if (!nuevo && actual->codigo != v.codigo)
        r.plan.push_back(cambio::MoverFotos{TipoFoto::molde, actual->codigo, v.codigo, actual->fotos});
    return r;
}
