/*
 * Drives a machine release in two stages that share one set of answers. pasoLiberacion looks at
 * the machine and the answers so far and gives back the next question, a stop notice or the final
 * step; it is meant to be called again after each answer. planLiberacion then turns the finished
 * answers into an ordered list of changes. It edits copies of the order and the machine and places
 * them in the plan next to the original pointers. The text functions check what the dialogs
 * collect before it becomes an answer.
 */
#include "production/reglas/liberacion.h"

#include "core/formato.h"
#include "core/textos.h"
#include "production/reglas/estado_maquina.h"
#include "production/reglas/figuras.h"
#include "production/reglas/fin_corrida.h"

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

QList<QString> MotivoLiberacion::todos() { return {cambioOrden, moldeDanado, averia, ordenAOtra, otro}; }

QString MotivoLiberacion::etiqueta(const QString& motivo) {
    if (motivo == cambioOrden) return ::tr(motivo, QStringLiteral("Cambio de orden"));
    if (motivo == moldeDanado) return ::tr(motivo, QStringLiteral("Molde dañado o a reparación"));
    if (motivo == averia) return ::tr(motivo, QStringLiteral("Máquina descompuesta"));
    if (motivo == ordenAOtra) return ::tr(motivo, QStringLiteral("La orden se mueve a otra máquina"));
    if (motivo == otro) return ::tr(motivo, QStringLiteral("Otro"));
    return motivo;
}

QList<QString> DestinoMolde::todos() { return {montado, rack}; }

// Any value but "rack", even an empty one, reads as staying mounted, whereas an unknown reason is
// returned unchanged.
QString DestinoMolde::etiqueta(const QString& destino) {
    if (destino == rack) return ::tr(QStringLiteral("Returns to its location"), QStringLiteral("Regresa a su ubicación"));
    return ::tr(QStringLiteral("Stays mounted on the machine"), QStringLiteral("Se queda montado en la máquina"));
}

// Fixed English, since this text goes into the machine event and must not vary with the user's
// language. It tests for "rack" just as planLiberacion does before moving moulds, so event and
// move agree.
QString DestinoMolde::paraEvento(const QString& destino) {
    return destino == rack ? QStringLiteral("Back to rack") : QStringLiteral("Stays mounted");
}

MotivoOError textoMotivoLiberacion(const CamposMotivoLiberacion& c) {
    const QString nota = c.nota.trimmed();
    // The note is trimmed before this test, so one made of blanks counts as missing. An error
    // travels as an empty value plus its message; a success as the text plus an empty message.
    if (nota.isEmpty() && c.motivo == MotivoLiberacion::otro)
        return {std::nullopt, ::tr(QStringLiteral("Write the reason in the note"), QStringLiteral("Escribe el motivo en la nota"))};
    // "Machine breakdown" with the note " motor " gives "Machine breakdown: motor"; without a note
    // it stays "Machine breakdown".
    return {nota.isEmpty() ? c.motivo : c.motivo + QStringLiteral(": ") + nota, {}};
}

MotivoOError ubicacionSobrante(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {std::nullopt,
                ::tr(QStringLiteral("Enter the leftover location"), QStringLiteral("Escribe la ubicación del sobrante"))};
    return {t, {}};
}

namespace {
// Fills only what the three questions share; each caller adds the figures or the record its own
// dialog needs.
PasoLiberacion pregunta(PreguntaLiberacion q, TextosDialogo textos) {
    PasoLiberacion p;
    p.tipo = PasoLiberacion::Tipo::Pregunta;
    p.pregunta = q;
    p.textos = std::move(textos);
    return p;
}
QString cancelar() { return ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")); }
QString continuar() { return ::tr(QStringLiteral("Continue"), QStringLiteral("Continuar")); }

// The run's mould: the first listed with exactly the run's code.
std::shared_ptr<Molde> moldeDeLaCorrida(const Maquina& m) {
    // A machine with no mould code must stop here, or it would match a listed mould whose code is
    // empty.
    if (m.usoMoldeCodigo.isEmpty()) return nullptr;
    for (const auto& k : listaMoldes)
        if (k && k->codigo == m.usoMoldeCodigo) return k;
    return nullptr;
}
// Null when no listed material has the code; planLiberacion reports that case through
// sobranteSinMaterial.
std::shared_ptr<MaterialAlmacen> materialPorCodigo(const QString& codigo) {
    for (const auto& x : materiales)
        if (x && x->codigo == codigo) return x;
    return nullptr;
}
}  // namespace

// Each call starts again from the top. A question counts as answered once its optional is set,
// even to an empty string, so the caller must leave unanswered ones unset.
PasoLiberacion pasoLiberacion(const Maquina& m, const RespuestasLiberacion& r) {
    // Tested before the answers, so a cancel in the last dialog also discards the reason and
    // destination already given.
    if (r.detenida) {
        PasoLiberacion p;
        p.aviso = ::tr(QStringLiteral("Release cancelled \u2014 the machine was not modified"),
                       QStringLiteral("Liberación cancelada \u2014 la máquina no se modificó"));
        return p;
    }
    // 1. Why, when the order still misses pieces.
    if (!r.motivo && !m.usoOrden.trimmed().isEmpty()) {
        // With 250 of 1000 pieces missing the question is asked; with 0 missing the flow moves on,
        // the reason stays unset and the plan writes no release fields on the order.
        if (const double faltan = restantesOrdenDeMaquina(m); faltan > 0) {
            auto p = pregunta(PreguntaLiberacion::Motivo, {::tr(QStringLiteral("Active order"), QStringLiteral("Orden activa")),
                                                           QString(), cancelar(), continuar()});
            p.faltan = faltan;
            p.total = totalOrdenDeMaquina(m);
            p.textos.texto =
                ::tr(QStringLiteral("Order ") + m.usoOrden + QStringLiteral(" is still active on this machine: ") + fmtNum(p.faltan) +
                         QStringLiteral(" of ") + fmtNum(p.total) +
                         QStringLiteral(" pieces are still missing. Releasing the machine takes the order off it."),
                     QStringLiteral("La orden ") + m.usoOrden + QStringLiteral(" sigue activa en esta máquina: faltan ") +
                         fmtNum(p.faltan) + QStringLiteral(" de ") + fmtNum(p.total) +
                         QStringLiteral(" piezas. Liberar la máquina le quita la orden."));
            return p;
        }
    }
    // 2. Where the run's mould goes.
    if (!r.destino) {
        // When the run has no listed mould the destination stays unset; the plan then moves no
        // mould and the event carries an empty destination.
        if (auto k = moldeDeLaCorrida(m)) {
            auto p = pregunta(PreguntaLiberacion::Destino,
                              {::tr(QStringLiteral("Mold destination"), QStringLiteral("Destino del molde")),
                               ::tr(QStringLiteral("Mold ") + k->codigo + QStringLiteral(" is mounted on ") + m.nombre +
                                        QStringLiteral(". Where does it go when the machine is released?"),
                                    QStringLiteral("El molde ") + k->codigo + QStringLiteral(" está montado en ") + m.nombre +
                                        QStringLiteral(". ¿A dónde va cuando se libera la máquina?")),
                               cancelar(), continuar()});
            // Moved only now because the dialog text above still reads k->codigo.
            p.molde = std::move(k);
            return p;
        }
    }
    // 3. Where the leftover of the run's material is stored.
    if (!r.ubicacion) {
        // No figure for the leftover counts as 0, which skips the question.
        const double sobrante = sobranteEnMaquina(m).value_or(0);
        if (sobrante > 0) {
            // A leftover whose material is not found is not asked about either, so no location is
            // set and the plan returns nothing to stock.
            if (auto mat = materialDeMaquina(m)) {
                const QString nombre = mat->nombreCompleto();
                auto p = pregunta(PreguntaLiberacion::Sobrante,
                                  {::tr(QStringLiteral("Leftover material"), QStringLiteral("Material sobrante")),
                                   ::tr(QStringLiteral("There are ") + fmtLb(sobrante) + QStringLiteral(" lb of ") + nombre +
                                            QStringLiteral(" left at this machine. Where will the leftover be stored?"),
                                        QStringLiteral("Quedan ") + fmtLb(sobrante) + QStringLiteral(" lb de ") + nombre +
                                            QStringLiteral(" en esta máquina. ¿Dónde se va a guardar el sobrante?")),
                                   cancelar(), continuar()});
                p.material = std::move(mat);
                // The answers must carry these pounds back: planLiberacion returns the figure the
                // user saw and does not measure the machine again.
                p.sobranteLb = sobrante;
                return p;
            }
        }
    }
    // Reached when every question is answered or does not apply; an idle machine with no order,
    // mould or leftover gets here on the first call.
    PasoLiberacion p;
    p.tipo = PasoLiberacion::Tipo::Lista;
    return p;
}

// m must not be null, as its fields are read without a check. The order of the pushes is the order
// of the steps, with the freed machine last.
PlanLiberacion planLiberacion(const std::shared_ptr<Maquina>& m, const QString& usuario, const RespuestasLiberacion& r,
                              const FechaHora& ahora) {
    PlanLiberacion res;
    Plan& plan = res.plan;
    const QString motivo = r.motivo.value_or(QString());
    const QString nombre = m->nombre;

    // 1. The leftover shown in its dialog, back in stock: its material as listed now (a snapshot
    // since the question may have brought a new object, and its stock moves by an increment).
    double devuelto = 0;
    QString ubicacion;
    if (r.ubicacion && r.sobranteLb > 0) {
        if (const auto material = materialPorCodigo(r.materialCodigo)) {
            const QString nota = QStringLiteral("Leftover returned - machine released. Location: ") + *r.ubicacion;
            // The event reports pounds and a location only when this call succeeds; otherwise it
            // keeps 0 and an empty location.
            if (devolverSobrante(material, movimientoSobrante(*material, *m, r.sobranteLb, usuario, ahora, nota), *r.ubicacion,
                                 plan)) {
                devuelto = r.sobranteLb;
                ubicacion = *r.ubicacion;
            }
        } else {
            res.sobranteSinMaterial = true;
        }
    }

    // 2. The release on the order, when a reason was asked. The order is followed through both
    // of its changes, so the second save sends what it changed after the first.
    const auto orden = m->usoOrden.trimmed().isEmpty() ? nullptr : ordenPorNumero(m->usoOrden);
    // Holds a value exactly when orden is not null, which is why the steps below test orden and
    // then use ov directly.
    std::optional<OrdenProduccion> ov;
    if (orden) ov = *orden;
    // If the order is not listed, its release fields are skipped, but the event below still
    // carries the reason and the order number.
    if (!motivo.isEmpty() && orden) {
        ov->liberadaMotivo = motivo;
        ov->liberadaPor = usuario;
        ov->liberadaEn = textoIsoLocal(ahora);
        // The save names only the record, so the change that gives it the new values has to come
        // first.
        plan.push_back(cambio::PonerOrden{orden, *ov});
        plan.push_back(cambio::GuardarOrden{orden});
    }

    // 3. The machine event, always.
    plan.push_back(cambio::GuardarEventoMaquina{QString(TipoEventoMaquina::liberacion), nombre, motivo, m->usoOrden, usuario,
                                                r.destino ? DestinoMolde::paraEvento(r.destino->destino) : QString(),
                                                devuelto, ubicacion});

    // 4. The mould to its rack, when so chosen.
    if (r.destino && r.destino->destino == DestinoMolde::rack)
        moldesAlRack(m->usoMoldeCodigo, nombre, LugarRack{r.destino->rack, r.destino->posicion}, plan);

    // 5. A running order: on to the first other machine that runs it, or back to "Pending" here.
    if (orden && ov->estado == EstadoOrden::corriendo) {
        // Nothing in the plan is applied yet and this machine still carries the order, so its name
        // is passed along to keep it from counting as another one.
        const QList<QString> otras = maquinasConOrden(ov->numeroOrden, nombre);
        if (!otras.isEmpty()) {
            // An order that names M-01 and also runs on M-03 and M-05 moves to M-03 when M-01 is
            // released. If it named M-05 it stays there. In both cases it keeps running.
            if (ov->maquina == nombre) ov->maquina = otras.first();
        } else {
            // With no other machine running it, the order waits on this one, and its load time and
            // user are cleared because it is no longer loaded.
            ov->estado = EstadoOrden::pendiente;
            ov->maquina = nombre;
            ov->cargadaEn.clear();
            ov->cargadaPor.clear();
        }
        // ov still holds the release fields from step 2, so this second value keeps them.
        plan.push_back(cambio::PonerOrden{orden, *ov});
        plan.push_back(cambio::GuardarOrden{orden});
    }

    // 6. The machine freed: the run, the interruptions, the operator.
    Maquina mv = *m;
    // Only the copy is cleared, so *m still shows its run while the plan is being built.
    liberarCorrida(mv);
    limpiarPausaYEspera70(mv);
    cerrarOperadorMaquina(mv, usuario, ahora, plan);
    // mv is moved away here, so any further edit to the machine must come before this line.
    plan.push_back(cambio::PonerMaquina{m, std::move(mv)});
    plan.push_back(cambio::GuardarMaquina{m});
    return res;
}
