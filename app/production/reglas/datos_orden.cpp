/*
 * Edits the order-sheet copy that a machine holds for its run. pasoDatosOrden opens the form with
 * the machine's values, and planDatosOrden later compares the answer with those opening values, so
 * the caller has to keep them. Only what the user really changed is laid over the machine as it is
 * at saving time. The result is a plan of one change and one save.
 */
#include "production/reglas/datos_orden.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "production/reglas/configuracion.h"

namespace {
// The fields that planDatosOrden compares. A field added to the form must be listed here too, or
// what is typed in it is silently dropped.
constexpr QString FormularioDatosOrden::*kCampos[] = {
    &FormularioDatosOrden::parteNumero, &FormularioDatosOrden::parteNombre, &FormularioDatosOrden::cliente,
    &FormularioDatosOrden::po,          &FormularioDatosOrden::lote,        &FormularioDatosOrden::piezas,
    &FormularioDatosOrden::ciclo,       &FormularioDatosOrden::cavidades,   &FormularioDatosOrden::disparo,
    &FormularioDatosOrden::requerido,   &FormularioDatosOrden::workCenter,
};
}  // namespace

FormularioDatosOrden formularioDatosOrdenInicial(const Maquina& m) {
    FormularioDatosOrden f;
    f.parteNumero = m.usoParteNumero;
    f.parteNombre = m.usoParteNombre;
    f.cliente = m.usoCliente;
    f.po = m.usoPO;
    f.lote = m.usoLote;
    f.piezas = m.usoPiezas >= 1 ? fmtNum(double(m.usoPiezas)) : QString();
    f.ciclo = m.usoCiclo;
    f.cavidades = m.usoCavidades >= 1 ? QString::number(m.usoCavidades) : QString();
    f.disparo = m.usoDisparo;
    f.requerido = m.usoRequerido > 0 ? fmtNum(m.usoRequerido) : QString();
    f.workCenter = m.usoWorkCenter;
    return f;
}

MaterialDatosOrden materialDatosOrdenInicial(const Maquina& m) { return {materialDeMaquina(m), false}; }

QString textoMaterialDatosOrden(const Maquina& m, const MaterialDatosOrden& e) {
    if (e.material) return textoMaterial(*e.material);
    // An empty text after a touch means the material was cleared; before one, the run's own name
    // is shown, even when the catalogue lacks it.
    return e.tocado ? QString() : m.usoMaterial;
}

PasoDatosOrden pasoDatosOrden(const Maquina* m, const std::optional<RespuestaDatosOrden>& respuesta, bool cancelada) {
    PasoDatosOrden p;
    // Cancelling wins over everything else and stops without a notice.
    if (cancelada) return p;
    if (!m) {
        // The notice is given only when a saved answer is being lost; with no answer yet the flow
        // just stops.
        if (respuesta)
            p.aviso = ::tr(QStringLiteral("That machine is no longer in the register"),
                           QStringLiteral("Esa máquina ya no está en el registro"));
        return p;
    }
    if (respuesta) {
        p.tipo = PasoDatosOrden::Tipo::Lista;
        return p;
    }
    p.tipo = PasoDatosOrden::Tipo::Pregunta;
    // The title is English in both languages.
    p.textos = {QStringLiteral("Order data - ") + m->nombre, {}, ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
                ::tr(QStringLiteral("Save"), QStringLiteral("Guardar"))};
    p.inicial = formularioDatosOrdenInicial(*m);
    p.material = materialDatosOrdenInicial(*m);
    p.textoMaterial = textoMaterialDatosOrden(*m, p.material);
    return p;
}

Plan planDatosOrden(const std::shared_ptr<Maquina>& actual, const FormularioDatosOrden& inicial,
                    const RespuestaDatosOrden& r) {
    // A field left as it opened shows what the machine holds now.
    FormularioDatosOrden f = formularioDatosOrdenInicial(*actual);
    // If the form opened with 2 cavities and the machine holds 4 by now, an untouched field keeps
    // 4, while a typed 3 wins.
    for (const auto m : kCampos)
        if (r.tecleado.*m != inicial.*m) f.*m = r.tecleado.*m;
    Maquina v = *actual;
    v.usoParteNumero = f.parteNumero.trimmed();
    v.usoParteNombre = f.parteNombre.trimmed();
    v.usoCliente = f.cliente.trimmed();
    v.usoPO = f.po.trimmed();
    v.usoLote = f.lote.trimmed();
    // Untouched numbers also pass through text and back, so enteroDeFormulario must be able to
    // read what fmtNum writes.
    v.usoPiezas = enteroDeFormulario(f.piezas).value_or(0);
    v.usoCiclo = f.ciclo.trimmed();
    v.usoCavidades = enteroDeFormulario(f.cavidades).value_or(0);
    v.usoDisparo = f.disparo.trimmed();
    v.usoRequerido = decimalDeFormulario(f.requerido).value_or(0);
    v.usoWorkCenter = f.workCenter.trimmed();
    // Untouched, name and code both stay, which keeps a material name that has no catalogue entry.
    if (r.material.tocado) {
        // Picked before the dialog closed: its code and name as the catalogue holds them now.
        auto mat = r.material.material;
        // If the catalogue no longer lists the material, the record picked in the form is used.
        if (mat)
            if (auto ahora = vigente(materiales, mat)) mat = ahora;
        v.usoMaterial = mat ? mat->nombreCompleto() : QString();
        v.usoMaterialCodigo = mat ? mat->codigo : QString();
    }
    return {cambio::PonerMaquina{actual, std::move(v)}, cambio::GuardarMaquina{actual}};
}
