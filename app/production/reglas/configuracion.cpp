/*
 * Carries a machine from a stock out to a run in use without changing a record itself: the
 * questions come back as steps and the changes as a plan. The form is filled by formularioInicial
 * or formularioConOrden and read by valoresDe, whose values join the answers. pasoConfiguracion is
 * then called again after each answer until it gives Lista. Only then may planConfiguracion run,
 * since it reads the values without checking them. The stock out's order, mould and material win
 * over what the form holds.
 */
#include "production/reglas/configuracion.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "production/reglas/estado_maquina.h"
#include "production/reglas/figuras.h"

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

FormularioConfiguracion formularioInicial(const SalidaAMaquina& s) {
    FormularioConfiguracion f;
    f.orden = s.orden;
    // Only a mould that was found gives a code. For a text that names none the drop-down stays
    // empty and lineaMoldeNuevo tells what will happen.
    if (s.molde) f.moldeCodigo = s.molde->codigo;
    if (s.requeridoLb > 0) f.requerido = fmtNum(s.requeridoLb);
    return f;
}

// The text decides, not s.molde: a text that names no mould locks the drop-down too, so that
// planConfiguracion can create that mould instead of taking another.
bool moldeBloqueado(const SalidaAMaquina& s) { return !s.moldeTexto.isEmpty(); }

QString lineaMoldeNuevo(const SalidaAMaquina& s) {
    if (s.molde || s.moldeTexto.isEmpty()) return {};
    return ::tr(QStringLiteral("Mold"), QStringLiteral("Molde")) + QStringLiteral(": ") + s.moldeTexto + QStringLiteral(" (") +
           ::tr(QStringLiteral("new: it will be created on this machine"), QStringLiteral("nuevo: se creará en esta máquina")) +
           QLatin1Char(')');
}

QString textoMaterial(const MaterialAlmacen& m) { return m.codigo + QStringLiteral(" - ") + m.nombreCompleto(); }

QString textoOpcionMolde(const Molde& k) {
    QString s = k.codigo + QStringLiteral(" - ") + k.nombre;
    if (!k.numeroMolde.isEmpty()) s += QStringLiteral(" (Mold # ") + k.numeroMolde + QLatin1Char(')');
    return s;
}

std::optional<QString> revisarFormulario(const FormularioConfiguracion& f) {
    // The only field that can hold the form back. It is checked even when the stock out brings a
    // number, which valoresDe then prefers to the field's.
    if (f.orden.trimmed().isEmpty()) return ::tr(QStringLiteral("Order # is required"), QStringLiteral("El # de orden es obligatorio"));
    return std::nullopt;
}

FormularioConOrden formularioConOrden(const FormularioConfiguracion& f, const SalidaAMaquina& s,
                                      const OrdenProduccion& elegida) {
    // Starts as a copy of the form, so a refused choice gives back what was already typed.
    FormularioConOrden r{std::nullopt, f};
    // Both sides are trimmed and lowered: "A-12 " is accepted for "a-12".
    if (elegida.numeroOrden.trimmed().toLower() != s.orden.trimmed().toLower()) {
        r.error = ::tr(QStringLiteral("That is not the order delivered in the stock out (#") + s.orden +
                           QStringLiteral("). The delivered order, material and mold are locked."),
                       QStringLiteral("Esa no es la orden entregada en la salida (#") + s.orden +
                           QStringLiteral("). La orden, el material y el molde entregados están bloqueados."));
        return r;
    }
    // Only the order's own fields are overwritten; the mould, required pounds, work center and
    // note stay as they were in the form.
    FormularioConfiguracion& n = r.formulario;
    n.orden = elegida.numeroOrden;
    n.cliente = elegida.cliente;
    n.parteNumero = elegida.parteNumero;
    n.parteNombre = elegida.parteNombre;
    n.po = elegida.po;
    n.lote = elegida.lote;
    n.ciclo = elegida.ciclo;
    // A count below 1 leaves the field empty instead of showing a 0, and valoresDe reads the empty
    // field back as 0.
    n.piezas = elegida.cantidadPiezas >= 1 ? QString::number(elegida.cantidadPiezas) : QString();
    n.cavidades = elegida.cavidades >= 1 ? QString::number(elegida.cavidades) : QString();
    // The unit becomes part of the text. valoresDe keeps the shot as text, and only a new order
    // turns it into a number, through disparoDeDigitos.
    n.disparo = elegida.disparoGramos > 0 ? fmtNum(elegida.disparoGramos) + QStringLiteral(" g") : QString();
    return r;
}

ValoresConfiguracion valoresDe(const FormularioConfiguracion& f, const SalidaAMaquina& s) {
    ValoresConfiguracion v;
    // The field counts only when the stock out's number is blank, so an edited field cannot change
    // the order that was delivered.
    v.orden = !s.orden.trimmed().isEmpty() ? s.orden.trimmed() : f.orden.trimmed();
    if (moldeBloqueado(s)) {
        // May be null: with a text that names no mould this leaves v.molde empty on purpose, which
        // is what makes planConfiguracion create one.
        v.molde = s.molde;
    } else if (!f.moldeCodigo.isEmpty()) {
        // The drop-down holds only a code, so the record is looked up again. A code no longer in
        // the list ends as no mould, the same as an empty one.
        for (const auto& k : listaMoldes)
            if (k->codigo == f.moldeCodigo) {
                v.molde = k;
                break;
            }
    }
    FormularioCorrida& c = v.corrida;
    c.cliente = f.cliente.trimmed();
    c.parteNumero = f.parteNumero.trimmed();
    c.parteNombre = f.parteNombre.trimmed();
    c.po = f.po.trimmed();
    c.lote = f.lote.trimmed();
    // Text that is no number counts as 0, which the later steps treat as "not given"; nothing is
    // refused here.
    c.piezas = enteroDeFormulario(f.piezas).value_or(0);
    c.cavidades = enteroDeFormulario(f.cavidades).value_or(0);
    c.ciclo = f.ciclo.trimmed();
    c.disparo = f.disparo.trimmed();
    c.requeridoLb = decimalDeFormulario(f.requerido).value_or(0);
    if (v.molde) c.moldeCodigo = v.molde->codigo;
    // The material comes from the stock out alone, as the form has no field for it.
    if (s.material) {
        c.materialCodigo = s.material->codigo;
        c.materialNombre = s.material->nombreCompleto();
    }
    v.workCenter = f.workCenter.trimmed();
    v.nota = f.nota.trimmed();
    return v;
}

namespace {
PasoConfiguracion pregunta(PreguntaConfiguracion p) {
    PasoConfiguracion r;
    r.tipo = PasoConfiguracion::Tipo::Pregunta;
    r.pregunta = p;
    return r;
}
PasoConfiguracion con(PasoConfiguracion::Tipo t) {
    PasoConfiguracion r;
    r.tipo = t;
    return r;
}

// The number the run carries: an order found keeps its stored form.
QString numeroDeLaCorrida(const ValoresConfiguracion& v, const std::shared_ptr<OrdenProduccion>& o) {
    // The machine's usoOrden, the search on other machines and the order all use this one text, so
    // they still match when the number was typed differently from the stored one.
    return o ? o->numeroOrden : v.orden;
}
}  // namespace

// Keeps nothing between calls: each call goes through the checks from the top with the records as
// they are now. An order closed while the transfer question was open therefore gives the
// closed-order notice next, not the watcher.
PasoConfiguracion pasoConfiguracion(const SalidaAMaquina& s, const RespuestasConfiguracion& r) {
    if (r.detenida) return con(PasoConfiguracion::Tipo::Detenida);
    if (!r.valores) {
        auto p = pregunta(PreguntaConfiguracion::Formulario);
        // The set-up's title is English in both languages.
        p.textos.titulo = QStringLiteral("Mark ") + s.maquina->nombre + QStringLiteral(" in use");
        return p;
    }
    const ValoresConfiguracion& v = *r.valores;
    // 1. A closed order is never loaded again: its notice, then nothing.
    const auto orden = ordenPorNumero(v.orden);
    if (orden && ordenCerrada(*orden)) {
        // The notice leads nowhere else: once seen, the flow stops as long as the order is still
        // closed.
        if (r.avisoVisto) return con(PasoConfiguracion::Tipo::Detenida);
        auto p = pregunta(PreguntaConfiguracion::OrdenCerrada);
        p.textos = avisoOrdenCerrada(*orden);
        p.orden = orden;
        return p;
    }
    // 2. The order's number as stored; 3. another machine that runs it asks for an administrator.
    const QString numero = numeroDeLaCorrida(v, orden);
    // Asked only while another machine runs the order; an authoriser already in the answers lets
    // the flow go on.
    if (const auto otra = ordenEnOtraMaquina(numero, s.maquina->nombre); otra && !r.autorizante) {
        auto p = pregunta(PreguntaConfiguracion::Autorizacion);
        p.textos = textosAutorizacionCompartida(numero, *otra).dialogo;
        p.numero = numero;
        p.maquinaQueLaCorre = *otra;
        return p;
    }
    // 4. A mould on another machine moves only when the user says so, here or in the stock out.
    if (!s.transferenciaConfirmada && !r.transferencia && !transferenciaSinPregunta(v.molde.get(), s.maquina->nombre)) {
        auto p = pregunta(PreguntaConfiguracion::Transferencia);
        // The mould is dereferenced unchecked, which relies on transferenciaSinPregunta being true
        // for a null mould.
        p.textos = preguntaTransferenciaMolde(*v.molde, s.maquina->nombre);
        p.molde = v.molde;
        return p;
    }
    // 5. An automatic machine runs only with a watcher.
    if (s.maquina->esAutomatica78() && !r.vigilante) {
        auto p = pregunta(PreguntaConfiguracion::Vigilante);
        p.textos.titulo = ::tr(QStringLiteral("Who watches this machine?"), QStringLiteral("¿Quién vigila esta máquina?"));
        p.textos.texto =
            ::tr(QStringLiteral("An automatic machine needs a watcher"), QStringLiteral("Una máquina automática necesita un vigilante"));
        p.textos.cancelar = ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar"));
        p.vigilantes = vigilantesPosibles(listaUsuarios);
        return p;
    }
    // Reached only with values present and no question open, which is the state planConfiguracion
    // needs.
    return con(PasoConfiguracion::Tipo::Lista);
}

// Needs r.valores and s.maquina set. The single ahora stamps machine, operator and order alike, so
// their times agree.
PlanConfiguracion planConfiguracion(const SalidaAMaquina& s, const RespuestasConfiguracion& r, const FechaHora& ahora) {
    PlanConfiguracion res;
    Plan& plan = res.plan;
    const ValoresConfiguracion& v = *r.valores;
    const FormularioCorrida& f = v.corrida;
    const auto orden = ordenPorNumero(v.orden);
    const QString numero = numeroDeLaCorrida(v, orden);
    const auto otra = ordenEnOtraMaquina(numero, s.maquina->nombre);
    // An authorisation counts only if another machine still runs the order now. If that run ended
    // after the question, the authoriser is dropped and the order is synchronised as not shared.
    const std::optional<QString> autorizante = otra ? r.autorizante : std::nullopt;
    const QString& aqui = s.maquina->nombre;

    // 6. A mould text that names no mould makes one, on this machine.
    res.molde = v.molde;
    if (!res.molde && !s.moldeTexto.isEmpty()) {
        // Created already in the state enMaquina and with this machine's name, so step 8 has only
        // to save it.
        res.molde = std::make_shared<Molde>(_siguienteCodigoMolde(s.moldeTexto), s.moldeTexto, s.moldeTexto,
                                            QString(EstadoMolde::enMaquina), s.usuario);
        res.molde->maquina = aqui;
        // Goes in first, so the mould is in its list before the machine and the order refer to its
        // code.
        plan.push_back(cambio::AgregarMolde{res.molde});
    }

    // 7. The machine, in use with the run from the stock out.
    Maquina m = *s.maquina;
    // All edits go to the copy m; the listed machine changes only when the plan is applied.
    m.enUso = true;
    m.usoOrden = numero;
    m.usoMaterial = f.materialNombre;
    m.usoMaterialCodigo = f.materialCodigo;
    m.usoNota = v.nota;
    m.usoDesde = fmtFechaHora(ahora);
    m.usoManual = s.manual;
    m.operadorAutorizado.clear();
    m.operadorAutorizadoPor.clear();
    // Without a watcher, the operator already on the machine stays.
    if (r.vigilante) {
        m.operadorActual = *r.vigilante;
        // ISO text, unlike usoDesde, which is stored ready to show; the detail rows format this
        // one when they print it.
        m.operadorDesde = textoIsoLocal(ahora);
    }
    // Taken from res.molde and not from f.moldeCodigo, which is empty for a mould made in step 6.
    m.usoMoldeCodigo = res.molde ? res.molde->codigo : QString();
    m.usoParteNumero = f.parteNumero;
    m.usoParteNombre = f.parteNombre;
    m.usoCliente = f.cliente;
    m.usoPO = f.po;
    m.usoLote = f.lote;
    m.usoPiezas = f.piezas;
    m.usoCiclo = f.ciclo;
    m.usoCavidades = f.cavidades;
    m.usoWorkCenter = v.workCenter;
    m.usoDisparo = f.disparo;
    m.usoRequerido = f.requeridoLb;
    ponerCorridaCompartida(m, autorizante, ahora);
    limpiarPausaYEspera70(m);
    // m is moved from here on, so the steps below work with s.maquina, aqui and f.
    plan.push_back(cambio::PonerMaquina{s.maquina, std::move(m)});

    // 8. The mould, off the other machines and on this one.
    if (res.molde) {
        limpiarMoldeDeOtrasMaquinas70(*res.molde, aqui, plan);
        // The pointers differ only when step 6 made the mould; an existing one, or one from the
        // drop-down, is the same object.
        if (res.molde != v.molde) {
            plan.push_back(cambio::GuardarMolde{res.molde});  // new: already on this machine
        } else {
            Molde k = *res.molde;
            k.estado = EstadoMolde::enMaquina;
            k.maquina = aqui;
            k.rack.clear();
            k.posicion.clear();
            plan.push_back(cambio::PonerMolde{res.molde, std::move(k)});
            plan.push_back(cambio::GuardarMolde{res.molde});
        }
    }
    // 9. The machine saved; 10. the watcher's registration logged.
    plan.push_back(cambio::GuardarMaquina{s.maquina});
    if (r.vigilante) registrarEventoOperador(*s.maquina, TipoEventoOperador::registro, *r.vigilante, s.usuario, ahora, plan);

    // 11. The order: a new one, or the existing one brought up to the run.
    if (!orden) {
        auto o = std::make_shared<OrdenProduccion>();
        o->id = idOrdenNueva(ahora);
        o->numeroOrden = numero;
        o->cliente = f.cliente;
        o->parteNumero = f.parteNumero;
        o->parteNombre = f.parteNombre;
        o->po = f.po;
        o->lote = f.lote;
        o->ciclo = f.ciclo;
        o->cantidadPiezas = f.piezas;
        o->cavidades = f.cavidades;
        o->maquina = aqui;
        // A new order gets the mounted mould's code, also when that mould was made a moment ago.
        o->moldeCodigo = res.molde ? res.molde->codigo : QString();
        o->materialCodigo = f.materialCodigo;
        o->materialNombre = f.materialNombre;
        // Must be set before the required pounds, which may be worked out from it.
        o->disparoGramos = disparoDeDigitos(f.disparo);
        // Typed, else from pieces and shot weight when that is a finite figure, else 0.
        if (f.requeridoLb > 0) o->requeridoLb = f.requeridoLb;
        else o->requeridoLb = requeridoPorPiezas(f.piezas, o->disparoGramos).value_or(0);
        o->estado = EstadoOrden::corriendo;
        o->creadaPor = o->cargadaPor = s.usuario;
        o->fechaCreacion = o->cargadaEn = textoIsoLocal(ahora);
        res.orden = o;
        plan.push_back(cambio::InsertarOrden{o});
        plan.push_back(cambio::GuardarOrden{o});
    } else {
        // f still lacks the code of a mould made in step 6; without this copy the order would be
        // synchronised with an empty mould code.
        FormularioCorrida conMolde = f;
        conMolde.moldeCodigo = res.molde ? res.molde->codigo : QString();
        const SincronizacionOrden sinc{aqui, autorizante.has_value(), otra.value_or(QString()), s.usuario, conMolde};
        res.orden = orden;
        // The new values are computed now from the order as listed, but put into it only when the
        // plan is applied.
        plan.push_back(cambio::PonerOrden{orden, ordenSincronizada(*orden, sinc, ahora)});
        plan.push_back(cambio::GuardarOrden{orden});
    }
    return res;
}

// "Paused" sits in the slot where other dialogs have Cancel, and "Running" in the confirming one.
TextosDialogo preguntaCorriendoOPausa(const Maquina& m) {
    return {::tr(QStringLiteral("Machine ") + m.nombre + QStringLiteral(" is set up"),
                 QStringLiteral("La máquina ") + m.nombre + QStringLiteral(" quedó dada de alta")),
            ::tr(QStringLiteral("Does the machine stay running or paused?"), QStringLiteral("¿La máquina queda corriendo o en pausa?")),
            ::tr(QStringLiteral("Paused"), QStringLiteral("En pausa")), ::tr(QStringLiteral("Running"), QStringLiteral("Corriendo"))};
}

Plan planPausaSinOperador(const std::shared_ptr<Maquina>& m, const FechaHora& ahora) {
    Maquina v = *m;
    v.pausada = true;
    v.pausaMotivo = MotivoParo::sinOperador;
    // Clears the explanation of an earlier stop, which would otherwise show beside the new reason.
    v.pausaDetalle.clear();
    v.pausaDesde = fmtFechaHora(ahora);
    return {cambio::PonerMaquina{m, std::move(v)}, cambio::GuardarMaquina{m}};
}
