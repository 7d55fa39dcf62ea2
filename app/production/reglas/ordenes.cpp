#include "production/reglas/ordenes.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "production/reglas/estado_maquina.h"
#include "production/reglas/figuras.h"
#include "production/reglas/fin_corrida.h"

#include <QRegularExpression>
#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

namespace {
PasoOrden con(PasoOrden::Tipo t) {
    PasoOrden p;
    p.tipo = t;
    return p;
}
PasoOrden pregunta(PreguntaOrden q) {
    PasoOrden p = con(PasoOrden::Tipo::Pregunta);
    p.pregunta = q;
    return p;
}
// A notice of "Send to machine": English in both languages, one button "OK".
PasoOrden aviso(const QString& titulo, const QString& texto) {
    PasoOrden p = con(PasoOrden::Tipo::Aviso);
    p.textos = {titulo, texto, QString(), QStringLiteral("OK")};
    return p;
}
QString clave(const QString& t) { return t.trimmed().toLower(); }

// A text that reads as a number, but not as a finite one: an infinity or a NaN by name, or
// digits too large for a double.
bool numeroNoFinito(const QString& t) {
    static const QRegularExpression nombre(QStringLiteral("^[+-]?(inf|infinity|nan)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cifras(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return nombre.match(t).hasMatch() || cifras.match(t).hasMatch();
}

// The leftover's material when the machine does not run the order: the order's code, exactly;
// else its material name as a full name or a name, exactly (the full name first for each).
std::shared_ptr<MaterialAlmacen> materialDeOrden(const OrdenProduccion& o) {
    if (!o.materialCodigo.isEmpty())
        for (const auto& m : materiales)
            if (m->codigo == o.materialCodigo) return m;
    if (o.materialNombre.isEmpty()) return nullptr;
    for (const auto& m : materiales)
        if (m->nombreCompleto() == o.materialNombre || m->nombre == o.materialNombre) return m;
    return nullptr;
}

PasoOrden deLaOrden(const std::shared_ptr<OrdenProduccion>& o, QLatin1String estado) {
    if (!o) return con(PasoOrden::Tipo::Perdida);
    if (o->estado != estado) return con(PasoOrden::Tipo::NoPermitida);
    return con(PasoOrden::Tipo::Lista);
}
}  // namespace

QString avisoOrdenPerdida() {
    return ::tr(QStringLiteral("That order is no longer in the list: nothing was changed."),
                QStringLiteral("Esa orden ya no está en la lista: no se cambió nada."));
}

// --- Complete order.

LecturaSobrante leerSobrante(const QString& lb, const QString& ubicacion) {
    LecturaSobrante r;
    const QString t = lb.trimmed();
    r.sobrante.ubicacion = ubicacion.trimmed();
    if (const auto v = decimalDeFormulario(t)) {
        r.sobrante.lb = *v;
    } else if (numeroNoFinito(t)) {
        r.error = QStringLiteral("Leftover must be a finite number");
        return r;
    }
    if (r.sobrante.lb < 0) r.error = QStringLiteral("Leftover cannot be negative");
    else if (r.sobrante.lb > 0 && r.sobrante.ubicacion.isEmpty()) r.error = QStringLiteral("Enter the leftover location");
    return r;
}

bool correLaOrden(const Maquina& m, const OrdenProduccion& o) { return m.enUso && clave(m.usoOrden) == clave(o.numeroOrden); }

CompletarOrden completarOrden(std::shared_ptr<OrdenProduccion> orden, const QString& usuario) {
    CompletarOrden c;
    c.orden = std::move(orden);
    c.usuario = usuario;
    if (c.orden) c.maquina = maquinaPorNombre(c.orden->maquina);
    c.correEstaOrden = c.maquina && correLaOrden(*c.maquina, *c.orden);
    return c;
}

PasoOrden pasoCompletar(const CompletarOrden& c, const RespuestasCompletar& r) {
    if (PasoOrden p = deLaOrden(c.orden, EstadoOrden::corriendo); p.tipo != PasoOrden::Tipo::Lista) return p;
    if (r.detenida) return con(PasoOrden::Tipo::Detenida);
    if (r.sobrante) return con(PasoOrden::Tipo::Lista);
    PasoOrden p = pregunta(PreguntaOrden::Sobrante);
    // The machine's name is English in both languages; without a machine the title is translated.
    p.textos.titulo = c.maquina ? QStringLiteral("Complete order - ") + c.maquina->nombre
                                : ::tr(QStringLiteral("Complete order"), QStringLiteral("Completar orden"));
    p.textos.cancelar = ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar"));
    p.textos.confirmar = ::tr(QStringLiteral("Complete order"), QStringLiteral("Completar orden"));
    p.linea = QStringLiteral("Order #") + c.orden->numeroOrden + QStringLiteral(" - ") + c.orden->cliente;
    return p;
}

Plan planCompletar(const CompletarOrden& c, const SobranteOrden& s, const FechaHora& ahora) {
    Plan plan;
    const OrdenProduccion& o = *c.orden;
    // The machine settled before the dialog, as listed now; it is freed only while it still runs
    // the order.
    const auto actual = c.maquina ? vigente(listaMaquinas, c.maquina) : nullptr;
    const bool libera = c.correEstaOrden && actual && correLaOrden(*actual, o);
    const std::shared_ptr<Maquina>& m = actual ? actual : c.maquina;

    // 1. The leftover.
    if (s.lb > 0) {
        const auto material = libera ? materialDeMaquina(*actual) : materialDeOrden(o);
        if (material) {
            // Without a registered machine, the order's machine name alone.
            const Maquina donde = m ? *m : Maquina(o.maquina, QString(), QString(), 0, 0, QString(), QString());
            Movimiento mov = movimientoSobrante(*material, donde, s.lb, c.usuario, ahora,
                                                QStringLiteral("Leftover returned - order completed. Location: ") + s.ubicacion);
            mov.orden = o.numeroOrden;
            mov.moldeCodigo = libera ? actual->usoMoldeCodigo : o.moldeCodigo;
            devolverSobrante(material, mov, s.ubicacion, plan);
        }
    }
    // 2. The machine that runs it: moulds first, then the machine with its operator ended last.
    if (libera) {
        moldesAlRack(actual->usoMoldeCodigo, actual->nombre, std::nullopt, plan);
        Maquina v = *actual;
        liberarCorrida(v);
        limpiarPausaYEspera70(v);
        cerrarOperadorMaquina(v, c.usuario, ahora, plan);
        plan.push_back(cambio::PonerMaquina{actual, std::move(v)});
        plan.push_back(cambio::GuardarMaquina{actual});
    }
    // 3. The order, last. Its completion reason is not touched.
    OrdenProduccion v = o;
    v.estado = EstadoOrden::completada;
    v.completadaEn = textoIsoLocal(ahora);
    v.completadaPor = c.usuario;
    plan.push_back(cambio::PonerOrden{c.orden, std::move(v)});
    plan.push_back(cambio::GuardarOrden{c.orden});
    return plan;
}

// --- Cancel order.

PasoOrden pasoCancelar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasCancelar& r) {
    if (PasoOrden p = deLaOrden(orden, EstadoOrden::pendiente); p.tipo != PasoOrden::Tipo::Lista) return p;
    if (r.cancelar) return con(*r.cancelar ? PasoOrden::Tipo::Lista : PasoOrden::Tipo::Detenida);
    PasoOrden p = pregunta(PreguntaOrden::Cancelar);
    p.textos = {::tr(QStringLiteral("Cancel order"), QStringLiteral("Cancelar orden")),
                QStringLiteral("Cancel order #") + orden->numeroOrden + QStringLiteral(" (") + orden->cliente +
                    QStringLiteral(")? It stays in the history as Canceled."),
                ::tr(QStringLiteral("Keep order"), QStringLiteral("Mantener orden")),
                ::tr(QStringLiteral("Cancel order"), QStringLiteral("Cancelar orden"))};
    return p;
}

Plan planCancelar(const std::shared_ptr<OrdenProduccion>& orden) {
    OrdenProduccion v = *orden;
    v.estado = EstadoOrden::cancelada;
    return {cambio::PonerOrden{orden, std::move(v)}, cambio::GuardarOrden{orden}};
}

// --- Send to machine.

DestinoEnvio destinoEnvio(const OrdenProduccion& o, const RespuestasEnviar& r) {
    DestinoEnvio d;
    if (!o.maquina.isEmpty()) {
        d.maquina = maquinaPorNombre(o.maquina);
    } else if (r.maquina) {
        // The picked machine by its name as stored.
        for (const auto& m : listaMaquinas)
            if (m->nombre == *r.maquina) {
                d.maquina = m;
                break;
            }
    }
    if (!o.moldeCodigo.isEmpty()) d.molde = moldePorCodigo(o.moldeCodigo);
    if (d.maquina) d.otra = ordenEnOtraMaquina(o.numeroOrden, d.maquina->nombre);
    return d;
}

PasoOrden pasoEnviar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasEnviar& r) {
    if (PasoOrden p = deLaOrden(orden, EstadoOrden::pendiente); p.tipo != PasoOrden::Tipo::Lista) return p;
    if (r.detenida) return con(PasoOrden::Tipo::Detenida);
    const OrdenProduccion& o = *orden;
    const DestinoEnvio d = destinoEnvio(o, r);
    // 1. The machine the order names, or the one picked.
    if (!o.maquina.isEmpty() && !d.maquina)
        return aviso(QStringLiteral("Machine not found"),
                     QStringLiteral("Machine ") + o.maquina + QStringLiteral(" is not in the Machines register."));
    if (!d.maquina) {
        // Not picked yet, or the machine picked is listed no more: the picker (again).
        PasoOrden p = pregunta(PreguntaOrden::Maquina);
        p.textos.titulo = ::tr(QStringLiteral("Send to machine"), QStringLiteral("Enviar a máquina"));
        p.textos.cancelar = ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar"));
        for (const auto& m : listaMaquinas)
            p.maquinas << OpcionMaquina{m->nombre, m->enUso ? m->textoUso() : QStringLiteral("Available")};
        return p;
    }
    const Maquina& m = *d.maquina;
    // 2. A machine in use is released or completed first.
    if (m.enUso)
        return aviso(QStringLiteral("Machine in use"), m.nombre + QStringLiteral(" is already in use (") + m.textoUso() +
                                                           QStringLiteral("). Release it or complete its order first."));
    // 3. A mould mounted on another machine is released there first.
    if (d.molde && d.molde->estado == EstadoMolde::enMaquina && d.molde->maquina != m.nombre)
        return aviso(QStringLiteral("Mold on another machine"), QStringLiteral("Mold ") + d.molde->codigo +
                                                                    QStringLiteral(" is On machine on ") + d.molde->maquina +
                                                                    QStringLiteral(". It has to be released there first."));
    // 4. Another machine that runs the order asks for an administrator.
    if (d.otra && !r.autorizante) {
        PasoOrden p = pregunta(PreguntaOrden::Autorizacion);
        p.textos = textosAutorizacionCompartida(o.numeroOrden, *d.otra).dialogo;
        p.numero = o.numeroOrden;
        p.maquinaQueLaCorre = *d.otra;
        return p;
    }
    // 5. An automatic machine runs only with a watcher.
    if (m.esAutomatica78() && !r.vigilante) {
        PasoOrden p = pregunta(PreguntaOrden::Vigilante);
        p.vigilantes = vigilantesPosibles(listaUsuarios);
        return p;
    }
    return con(PasoOrden::Tipo::Lista);
}

Plan planEnviar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasEnviar& r, const QString& usuario,
                const FechaHora& ahora) {
    Plan plan;
    const OrdenProduccion& o = *orden;
    const DestinoEnvio d = destinoEnvio(o, r);
    const std::shared_ptr<Maquina>& maquina = d.maquina;
    const QString& aqui = maquina->nombre;
    const std::optional<QString> autorizante = d.otra ? r.autorizante : std::nullopt;

    // 1. The run from the order.
    Maquina m = *maquina;
    m.enUso = true;
    m.usoOrden = o.numeroOrden;
    m.usoMoldeCodigo = o.moldeCodigo;
    m.usoMaterial = o.materialNombre;
    m.usoMaterialCodigo = o.materialCodigo;
    m.usoNota.clear();
    m.usoDesde = fmtFechaHora(ahora);
    m.usoManual = false;
    m.usoParteNumero = o.parteNumero;
    m.usoParteNombre = o.parteNombre;
    m.usoCliente = o.cliente;
    m.usoPO = o.po;
    m.usoLote = o.lote;
    m.usoPiezas = o.cantidadPiezas;
    m.usoCiclo = o.ciclo;
    m.usoCavidades = o.cavidades;
    // Figures another client stored as no number are not written on.
    m.usoDisparo = std::isfinite(o.disparoGramos) && o.disparoGramos > 0 ? fmtNum(o.disparoGramos) + QStringLiteral(" g") : QString();
    m.usoRequerido = siFinita(o.requeridoLb).value_or(0);
    m.usoWorkCenter.clear();
    ponerCorridaCompartida(m, autorizante, ahora);
    if (r.vigilante && maquina->esAutomatica78()) {
        m.operadorActual = *r.vigilante;
        m.operadorDesde = textoIsoLocal(ahora);
    }
    limpiarPausaYEspera70(m);
    plan.push_back(cambio::PonerMaquina{maquina, std::move(m)});

    // 2. The mould, off the other machines and on this one.
    if (d.molde) {
        limpiarMoldeDeOtrasMaquinas70(*d.molde, aqui, plan);
        Molde k = *d.molde;
        k.estado = EstadoMolde::enMaquina;
        k.maquina = aqui;
        k.rack.clear();
        k.posicion.clear();
        plan.push_back(cambio::PonerMolde{d.molde, std::move(k)});
        plan.push_back(cambio::GuardarMolde{d.molde});
    }
    // 3. The machine saved; 4. the watcher's registration logged.
    plan.push_back(cambio::GuardarMaquina{maquina});
    if (r.vigilante && maquina->esAutomatica78())
        registrarEventoOperador(*maquina, TipoEventoOperador::registro, *r.vigilante, usuario, ahora, plan);

    // 5. The order, running.
    OrdenProduccion v = o;
    if (!autorizante) v.maquina = aqui;
    else if (v.maquina.isEmpty()) v.maquina = *d.otra;
    v.estado = EstadoOrden::corriendo;
    v.cargadaEn = textoIsoLocal(ahora);
    v.cargadaPor = usuario;
    plan.push_back(cambio::PonerOrden{orden, std::move(v)});
    plan.push_back(cambio::GuardarOrden{orden});
    return plan;
}
