/*
 * Decides what to ask before an operator action on a machine, and then what that action changes.
 * pasoOperador is called again with the answers gathered so far until it returns Lista or
 * Detenida; after Lista, planOperador builds the plan. Registering on an idle machine takes a
 * further step: planTrasMarcarEnUso either uses up the authorisation or undoes the registration,
 * according to whether the machine ended up in use. The machine passed in is not written directly
 * here: changes are made on a copy, v, which guardar puts in the plan.
 */
#include "production/reglas/operadores.h"

#include "core/formato.h"
#include "core/textos.h"
#include "production/reglas/estado_maquina.h"
#include "production/reglas/picker.h"

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

bool otroOperadorLaTiene(const Maquina& m, const QString& usuario) {
    // Names are compared exactly, case included; a machine with nobody registered is held by no
    // one.
    return !m.operadorActual.isEmpty() && m.operadorActual != usuario;
}

bool tomaNecesitaAutorizacion(const Maquina& m, const QString& usuario, const FechaHora& ahora) {
    // Somebody else's registration blocks a takeover only within the same shift; one left over
    // from another shift can be replaced without a supervisor.
    return otroOperadorLaTiene(m, usuario) && !operadorEsDeOtroTurno72(m, ahora);
}

TextosAutorizacion textosMaquinaOcupada(const Maquina& m) {
    TextosAutorizacion t;
    // The four texts are the title, the body, the way out and the way on, in that order.
    t.dialogo = {::tr(QStringLiteral("Machine occupied"), QStringLiteral("Máquina ocupada")),
                 ::tr(m.nombre + QStringLiteral(" is already registered to ") + m.operadorActual +
                          QStringLiteral(" in this same shift. Only a supervisor or administrator can authorize changing "
                                         "the operator in the same shift."),
                      QStringLiteral("La ") + m.nombre + QStringLiteral(" ya está registrada a nombre de ") + m.operadorActual +
                          QStringLiteral(" en este mismo turno. Solo un supervisor o administrador puede autorizar cambiar "
                                         "al operador en el mismo turno.")),
                 ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
                 ::tr(QStringLiteral("Authorize and continue"), QStringLiteral("Autorizar y continuar"))};
    t.campoUsuario = ::tr(QStringLiteral("Supervisor / admin user"), QStringLiteral("Usuario supervisor / admin"));
    t.campoContrasena = ::tr(QStringLiteral("Password"), QStringLiteral("Contraseña"));
    t.error = ::tr(QStringLiteral("Wrong user or password, or that user is not an administrator"),
                   QStringLiteral("Usuario o contraseña incorrectos, o ese usuario no es administrador"));
    return t;
}

namespace {
PasoOperador con(PasoOperador::Tipo t) {
    PasoOperador p;
    p.tipo = t;
    return p;
}
PasoOperador lista() { return con(PasoOperador::Tipo::Lista); }
// The question tells the caller which answer is wanted, and textos is what the dialog shows for
// it.
PasoOperador pregunta(PreguntaOperador q, TextosDialogo textos) {
    PasoOperador p = con(PasoOperador::Tipo::Pregunta);
    p.pregunta = q;
    p.textos = std::move(textos);
    return p;
}
QString cancelar() { return ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")); }

PasoOperador ocupada(const Maquina& m) {
    // The dialog texts go in the common place, and the full set goes along in p.ocupada because
    // the field labels and the error line exist only there.
    const TextosAutorizacion t = textosMaquinaOcupada(m);
    PasoOperador p = pregunta(PreguntaOperador::Ocupada, t.dialogo);
    p.ocupada = t;
    return p;
}
// Every user of the list, in its order, for a picker titled titulo (English in both languages).
PasoOperador elegirUsuario(const QString& titulo, const QString& linea) {
    // linea goes both into the dialog's body and into its own field; it is empty when changing the
    // operator.
    PasoOperador p = pregunta(PreguntaOperador::Usuario, {titulo, linea, cancelar(), QString()});
    p.linea = linea;
    for (const auto& u : listaUsuarios)
        if (u) p.usuarios << UsuarioOfrecido{u->nombre, u->rol};
    return p;
}
}  // namespace

// Keeps no state between calls: the step follows from the machine and the answers alone. Changing
// the operator first gives the user picker, and the same call with elegido set gives Lista. As the
// machine is read afresh each time, a question can appear or vanish if it changed in between.
PasoOperador pasoOperador(AccionOperador a, const Maquina& m, const QString& usuario, const RespuestasOperador& r,
                          const FechaHora& ahora) {
    // Tested before anything else, so a stopped flow stays stopped whatever other answers it
    // holds.
    if (r.detenida) return con(PasoOperador::Tipo::Detenida);
    switch (a) {
    case AccionOperador::Registrar:
        if (m.enUso) {
            if (!r.autorizante && tomaNecesitaAutorizacion(m, usuario, ahora)) return ocupada(m);
            return lista();
        }
        // Reached only when the machine is idle. The authorised user may go on, with autorizado
        // telling the caller that this is registration ahead of the run; anyone else gets the
        // notice that no order is loaded.
        if (m.operadorAutorizado == usuario) {
            PasoOperador p = lista();
            p.autorizado = true;
            return p;
        }
        // English in both languages.
        return pregunta(PreguntaOperador::SinOrden,
                        {::tr(QStringLiteral("No order loaded"), QStringLiteral("Sin orden cargada")),
                         m.nombre + QStringLiteral(" has no order loaded, so you cannot register on it yet. Ask your "
                                                   "supervisor or an administrator to load an order on this machine first."),
                         QString(), QStringLiteral("OK")});
    case AccionOperador::Continuar:
        // Unlike registering, continuing does not ask whether the machine is in use, because the
        // plan puts an idle one back in use.
        if (!r.autorizante && tomaNecesitaAutorizacion(m, usuario, ahora)) return ocupada(m);
        return lista();
    case AccionOperador::Cambiar:
        if (r.elegido) return lista();
        return elegirUsuario(QStringLiteral("Change operator - ") + m.nombre, QString());
    case AccionOperador::Autorizar:
        if (r.elegido) return lista();
        return elegirUsuario(QStringLiteral("Authorize operator - ") + m.nombre,
                             QStringLiteral("The authorized operator will be able to register on this machine and load the "
                                            "run data himself."));
    case AccionOperador::Quitar:
        // With nobody registered there is nothing to remove, so the flow ends without a question.
        if (m.operadorActual.isEmpty()) return con(PasoOperador::Tipo::Detenida);
        if (r.confirmado) return lista();
        // The text is English in both languages.
        return pregunta(PreguntaOperador::Confirmar,
                        {::tr(QStringLiteral("Remove operator"), QStringLiteral("Quitar operador")),
                         QStringLiteral("Remove ") + m.operadorActual + QStringLiteral(" as the operator of ") + m.nombre +
                             QStringLiteral("? The machine keeps running its order, with no operator registered."),
                         cancelar(), ::tr(QStringLiteral("Remove"), QStringLiteral("Quitar"))});
    case AccionOperador::QuitarAutorizacion:
        if (m.operadorAutorizado.isEmpty()) return con(PasoOperador::Tipo::Detenida);
        return lista();
    }
    // Each listed action returns inside the switch; this covers a value outside them.
    return con(PasoOperador::Tipo::Detenida);
}

namespace {
// Name and start time are set together, so the time belongs to the operator named beside it.
void registrar(Maquina& v, const QString& quien, const FechaHora& ahora) {
    v.operadorActual = quien;
    v.operadorDesde = textoIsoLocal(ahora);
}
void guardar(const std::shared_ptr<Maquina>& m, const Maquina& v, Plan& plan) {
    // The plan gets v as it is at this moment, so later changes to v need another call. The change
    // stands before the save, which is given the record m and not v.
    plan.push_back(cambio::PonerMaquina{m, v});
    plan.push_back(cambio::GuardarMaquina{m});
}
}  // namespace

// Expects pasoOperador to have returned Lista for the same answers: m and u are dereferenced
// unchecked, and Cambiar and Autorizar read r.elegido without testing that it is set.
PlanOperador planOperador(AccionOperador a, const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                          const RespuestasOperador& r, const FechaHora& ahora) {
    PlanOperador res;
    Plan& plan = res.plan;
    const QString yo = u->nombre;
    Maquina v = *m;
    // The operator, or the authorised one, taken off: both fields of that slot cleared, a removal noted.
    const auto retirar = [&](QString& quien, QString& junto) {
        // quien refers to a field of v, so the name is copied before the clearing; otherwise the
        // event would record an empty operator.
        const QString quitado = quien;
        quien.clear();
        junto.clear();
        guardar(m, v, plan);
        registrarEventoOperador(v, TipoEventoOperador::retiro, quitado, yo, ahora, plan);
    };
    switch (a) {
    case AccionOperador::Registrar: {
        // No last machine is noted and no repair stop is looked at here: the run does not exist
        // yet, and planTrasMarcarEnUso finishes the work once the marking is done.
        if (!m->enUso) {
            // The authorised operator, before marking the machine in use.
            registrar(v, yo, ahora);
            guardar(m, v, plan);
            registrarEventoOperador(v, TipoEventoOperador::registro, yo, yo, ahora, plan);
            break;
        }
        // Worked out before registrar overwrites the operator. If A holds the machine and B
        // registers, this is true and a change is recorded; asked afterwards, B would already be
        // the holder and it would pass for a plain registration.
        const bool toma = otroOperadorLaTiene(v, yo);
        registrar(v, yo, ahora);
        guardar(m, v, plan);
        // When nobody had to authorise, as with an operator left from another shift, the acting
        // user is recorded as the one who made the change.
        if (toma) registrarEventoOperador(v, TipoEventoOperador::cambio, yo, r.autorizante.value_or(yo), ahora, plan);
        else registrarEventoOperador(v, TipoEventoOperador::registro, yo, yo, ahora, plan);
        recordarUltimaMaquina(u, v.nombre, plan);
        res.reactivada = reactivarSiMoldeReparado79(m, v, yo, plan);
        break;
    }
    case AccionOperador::Continuar: {
        // 1. The takeover (saved with the rest).
        if (otroOperadorLaTiene(v, yo)) {
            // The event joins the plan before the machine itself does; v goes in with the later
            // steps, so the new operator is still saved.
            registrar(v, yo, ahora);
            registrarEventoOperador(v, TipoEventoOperador::cambio, yo, r.autorizante.value_or(yo), ahora, plan);
        }
        // 2. A mould-repair stop lifted (this saves the machine); 3. every interruption cleared.
        res.reactivada = reactivarSiMoldeReparado79(m, v, yo, plan);
        limpiarPausaYEspera70(v);
        // 4. Nobody registered: the acting user, without a "registro" event.
        if (v.operadorActual.isEmpty()) registrar(v, yo, ahora);
        // 5. Back in use by hand; the rest of the run as it was.
        if (!v.enUso) {
            // Only an idle machine gets a new start time and the by-hand mark; one already in use
            // keeps both.
            v.enUso = true;
            v.usoManual = true;
            v.usoDesde = fmtFechaHora(ahora);
        }
        // Saved after all five steps, so that the plan's last copy of the machine holds every one
        // of them.
        guardar(m, v, plan);
        registrarEventoOperador(v, TipoEventoOperador::continuacion, v.operadorActual, yo, ahora, plan);
        recordarUltimaMaquina(u, v.nombre, plan);
        break;
    }
    case AccionOperador::Cambiar:
        // The chosen user becomes the operator, while the event names the acting user as the one
        // who did it.
        registrar(v, *r.elegido, ahora);
        guardar(m, v, plan);
        registrarEventoOperador(v, TipoEventoOperador::cambio, *r.elegido, yo, ahora, plan);
        break;
    case AccionOperador::Quitar:
        retirar(v.operadorActual, v.operadorDesde);
        break;
    case AccionOperador::Autorizar:
        // Fills only the authorisation slot; whoever is registered now stays registered.
        v.operadorAutorizado = *r.elegido;
        v.operadorAutorizadoPor = yo;
        guardar(m, v, plan);
        registrarEventoOperador(v, TipoEventoOperador::autorizacion, *r.elegido, yo, ahora, plan);
        break;
    case AccionOperador::QuitarAutorizacion:
        retirar(v.operadorAutorizado, v.operadorAutorizadoPor);
        break;
    }
    return res;
}

// Runs after the attempt to mark the machine in use, and enUso tells how it ended.
// estabaEnReparacion has to be noted by the caller before the marking, as the record seen here is
// the one after it.
PlanOperador planTrasMarcarEnUso(const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                                 bool estabaEnReparacion) {
    PlanOperador res;
    Maquina v = *m;
    if (v.enUso) {
        // The authorisation served for this one start; left in place, it would let the same user
        // register again on the machine once idle.
        v.operadorAutorizado.clear();
        v.operadorAutorizadoPor.clear();
        guardar(m, v, res.plan);
        recordarUltimaMaquina(u, v.nombre, res.plan);
        if (estabaEnReparacion) {
            // Comes after the machine has been put in the plan, and only for a machine that did
            // end up in use.
            liberarMoldeReparado79(v, u->nombre, res.plan);
            res.reactivada = true;
        }
    } else {
        // The marking did not go through, so the registration made ahead of it is taken back. The
        // authorisation is kept, and the operator can try again.
        v.operadorActual.clear();
        v.operadorDesde.clear();
        guardar(m, v, res.plan);
    }
    return res;
}
