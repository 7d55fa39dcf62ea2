#include "production/reglas/marcar_en_uso.h"

#include "core/formato.h"

SalidaAMaquina marcaAMano(std::shared_ptr<Maquina> m, const QString& usuario) {
    SalidaAMaquina s;
    s.maquina = std::move(m);
    s.usuario = usuario;
    s.manual = true;
    return s;
}

FormularioMarcar formularioMarcarConOrden(const FormularioMarcar& f, const OrdenProduccion& o) {
    FormularioMarcar r = f;
    // The set-up's fill of the sheet from its own order, with this order as the one delivered.
    SalidaAMaquina s;
    s.orden = o.numeroOrden;
    r.textos = formularioConOrden(f.textos, s, o).formulario;
    r.textos.requerido = o.requeridoLb > 0 ? fmtNum(o.requeridoLb) : QString();
    // The last match of each, as the list holds them.
    r.molde = nullptr;
    for (const auto& k : listaMoldes)
        if (k->codigo == o.moldeCodigo) r.molde = k;
    r.material = nullptr;
    for (const auto& m : materiales)
        if (m->codigo == o.materialCodigo) r.material = m;
    if (!r.material && !o.materialNombre.isEmpty())
        for (const auto& m : materiales)
            if (m->nombreCompleto() == o.materialNombre || m->nombre == o.materialNombre) r.material = m;
    return r;
}

ValoresConfiguracion valoresMarcar(const FormularioMarcar& f) {
    // The set-up's reading of the form, with the material picked as the one delivered.
    SalidaAMaquina s;
    s.material = f.material;
    FormularioConfiguracion t = f.textos;
    t.moldeCodigo.clear();
    ValoresConfiguracion v = valoresDe(t, s);
    v.molde = f.molde;
    if (f.molde) v.corrida.moldeCodigo = f.molde->codigo;
    return v;
}
