/*
 * Turns a machine into dialog texts, checks what was typed and builds the list of changes that
 * applies it. The expected order is camposDe or camposMaquinaNueva when the dialog opens,
 * revisarMaquina on a Save, then planMaquina with the texts as typed and as they opened. The plan
 * functions alter no listed record themselves: they return steps for the caller to apply in order.
 */
#include "production/reglas/maquinas.h"

#include "core/formato.h"
#include "core/nube.h"
#include "core/numeros.h"

// These texts also serve as the starting point planMaquina compares with. A number that is not set
// shows as empty, and empty reads back as 0, so the round trip keeps it unset.
CamposMaquina camposDe(const Maquina& m) {
    CamposMaquina c;
    c.nombre = m.nombre;
    c.marca = m.marca;
    c.modelo = m.modelo;
    c.capacidad = m.capacidadToneladas > 0 ? fmtNum(m.capacidadToneladas) : QString();
    c.anio = m.anio >= 1 ? QString::number(m.anio) : QString();
    c.numeroSerie = m.numeroSerie;
    c.notas = m.notas;
    c.modoTrabajo = m.modoTrabajo;
    return c;
}

CamposMaquina camposMaquinaNueva() {
    CamposMaquina c;
    c.modoTrabajo = ModoTrabajo::operador;
    return c;
}

bool ofreceModoTrabajo(const Usuario& u) { return esAdminRol(u.rol); }
bool modoTrabajoBloqueado(const Maquina* m) { return m && m->enUso; }

QString nombreDeMaquina(const CamposMaquina& c) { return c.nombre.trimmed().toUpper(); }

namespace {
QString documentoDe(const Maquina& m) { return m.docId.isEmpty() ? Nube::_idSeguro(m.nombre) : m.docId; }
}  // namespace

std::optional<QString> revisarMaquina(const CamposMaquina& c, const std::optional<QString>& anterior,
                                      const ListaMaquinas& lista) {
    const QString nombre = nombreDeMaquina(c);
    if (nombre.isEmpty()) return QStringLiteral("Number / name is required");
    const QString existe = QStringLiteral("That machine already exists");
    if (!codigoEsDocumento(nombre)) return existe;
    const QString bajo = nombre.toLower();
    const QString doc = Nube::_idSeguro(nombre);
    // The edited machine's own document is found before the comparison, since a clash with it must
    // not block the Save. For a new machine this stays empty, and an empty optional differs from
    // any document, so each clash counts.
    std::optional<QString> propio;
    for (const auto& m : lista)
        if (anterior && m->nombre == *anterior) propio = documentoDe(*m);
    for (const auto& m : lista) {
        if (anterior && m->nombre == *anterior) continue;
        if (m->nombre.toLower() == bajo) return existe;
        // Another machine's document would be written over.
        if (doc != propio && (Nube::_idSeguro(m->nombre) == doc || m->docId == doc)) return existe;
    }
    return std::nullopt;
}

PlanMaquina planMaquina(const CamposMaquina& c, const CamposMaquina& inicial, const std::shared_ptr<Maquina>& actual,
                        const Usuario& usuario) {
    PlanMaquina r;
    const bool nuevo = !actual;
    Maquina v = nuevo ? Maquina({}, {}, {}, 0, 0, usuario.nombre, {}) : *actual;
    // The lambda shares its name with the namespace cambio; a name before :: is looked up among
    // namespaces and types only, so cambio::PonerMaquina below still reaches the namespace.
    auto cambio = [&](const QString CamposMaquina::*campo) { return nuevo || c.*campo != inicial.*campo; };
    auto texto = [&](const QString CamposMaquina::*campo, QString Maquina::*destino) {
        if (cambio(campo)) v.*destino = (c.*campo).trimmed();
    };
    v.nombre = nombreDeMaquina(c);
    texto(&CamposMaquina::marca, &Maquina::marca);
    texto(&CamposMaquina::modelo, &Maquina::modelo);
    texto(&CamposMaquina::numeroSerie, &Maquina::numeroSerie);
    texto(&CamposMaquina::notas, &Maquina::notas);
    // Read only when its text changed, so an untouched capacity keeps the stored number rather
    // than one read back from its formatted text. Text that gives no number becomes 0.
    if (cambio(&CamposMaquina::capacidad)) v.capacidadToneladas = decimalDeFormulario(c.capacidad).value_or(0);
    if (cambio(&CamposMaquina::anio)) v.anio = enteroDeFormulario(c.anio).value_or(0);
    const bool admin = ofreceModoTrabajo(usuario);
    if (nuevo) v.modoTrabajo = admin ? c.modoTrabajo : QString(ModoTrabajo::operador);
    else if (admin && !modoTrabajoBloqueado(actual.get()) && cambio(&CamposMaquina::modoTrabajo)) v.modoTrabajo = c.modoTrabajo;

    if (nuevo) {
        // v is moved from here; the rename test further down reads it only for an edit, where it
        // was copied into the plan instead.
        r.registro = std::make_shared<Maquina>(std::move(v));
        r.plan.push_back(cambio::AgregarMaquina{r.registro});
    } else {
        r.registro = actual;
        // The edit travels as a copy, so actual still holds the old name when the photo move below
        // reads it.
        r.plan.push_back(cambio::PonerMaquina{actual, v});
    }
    // A new name moves the document: the store writes the new one and deletes the old at once
    // (one document for both names: only updated).
    r.plan.push_back(cambio::GuardarMaquina{r.registro});
    if (!nuevo && actual->nombre != v.nombre)
        r.plan.push_back(cambio::MoverFotos{TipoFoto::maquina, actual->nombre, v.nombre, actual->fotos});
    return r;
}

// The name is copied into the plan now, so the deletion does not depend on the record staying
// listed.
Plan planBorrarMaquina(const std::shared_ptr<Maquina>& m) {
    return {cambio::QuitarMaquina{m}, cambio::BorrarMaquina{m->nombre}};
}
