#pragma once
// The flows of the machine detail that interrupt, end or hand over a run: the short pause, the
// resume and the waiting status; the stop and the completion; the release; the operators. Each
// takes its machine up again after every wait, runs its step (production/reglas/), asks the
// question the step names through PreguntasMaquina, and hands the plan of a flow that is done to
// it. The app answers with the dialogs (preguntasMaquinaConDialogos), a test with a script that
// notes what was asked and every plan.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "production/reglas/liberacion.h"
#include "production/reglas/operadores.h"
#include "production/reglas/paro.h"
#include "production/reglas/pausas.h"

class PantallaDetalleMaquina;

class PreguntasMaquina {
public:
    virtual ~PreguntasMaquina() = default;
    // The flow's writes, once decided: the plan applied (aplicarPlan). A test notes it as well.
    virtual void aplicar(const Plan& plan);
    // A short notice at the foot of the window.
    virtual void avisar(const QString& texto);
    // The notice "Machine reactivated and mold released from repair".
    virtual void avisarReactivacion();

    // A notice with its one button ("Automatic machine", "No order loaded"), until it is closed.
    virtual QCoro::Task<> informar(TextosDialogo textos) = 0;
    // The pause dialog: the reason; none when cancelled or dismissed.
    virtual QCoro::Task<std::optional<QString>> pausa(PasoPausa paso) = 0;
    // The waiting dialog: "Save" or "Clear status"; none when cancelled or dismissed.
    virtual QCoro::Task<std::optional<RespuestaEspera>> espera(PasoEspera paso) = 0;
    // "⚠ Order not complete": the reason; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> completarManual(PasoParo paso) = 0;
    // The stop-or-complete dialog; none when cancelled.
    virtual QCoro::Task<std::optional<ValoresParo>> paro(PasoParo paso) = 0;
    // The release's three dialogs, each none when cancelled: the reason text, where the mould
    // goes, the leftover's location.
    virtual QCoro::Task<std::optional<QString>> motivoLiberacion(PasoLiberacion paso) = 0;
    virtual QCoro::Task<std::optional<DestinoElegido>> destinoMolde(PasoLiberacion paso) = 0;
    virtual QCoro::Task<std::optional<QString>> sobranteLiberacion(PasoLiberacion paso) = 0;
    // "Machine occupied": the administrator's name as stored; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> maquinaOcupada(PasoOperador paso) = 0;
    // A picker of users (change, authorise): the name chosen; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> elegirUsuario(PasoOperador paso) = 0;
    // "Remove operator": true to remove.
    virtual QCoro::Task<bool> confirmar(PasoOperador paso) = 0;
    // The mark-in-use form of the machine (the authorised operator's registration goes into it),
    // until it has ended.
    virtual QCoro::Task<> marcarEnUso(std::shared_ptr<Maquina> maquina) = 0;
};

// The app's answers: the floor's dialogs over the machine detail; its mark-in-use flow.
std::shared_ptr<PreguntasMaquina> preguntasMaquinaConDialogos(PantallaDetalleMaquina* pantalla);

// What an action acts on: the machine as taken up, and the acting user.
struct AccionSobreMaquina {
    std::shared_ptr<Maquina> maquina;
    std::shared_ptr<Usuario> usuario;
};

// The machine as the list holds it now, taken up into a; false (and the user told, through p)
// when it is gone from the list.
bool tomarMaquina(AccionSobreMaquina& a, PreguntasMaquina& p);
// "That material is not in the catalog": a leftover whose material is not listed was not returned.
QString avisoMaterialNoCatalogado();

// Each flow gives whether it changed something (the screen then rebuilds, while shown). duenio:
// the screen the flow belongs to; once it is gone the flow ends at its next wait with nothing
// written, except where its answers are kept (the waiting status; the release after its last
// answer). Before it writes, the write gate (cambioGuardable).
QCoro::Task<bool> flujoPausaRapida(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p);
QCoro::Task<bool> flujoReanudar(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p);
QCoro::Task<bool> flujoEspera(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p);
QCoro::Task<bool> flujoParo(QPointer<QObject> duenio, AccionSobreMaquina a, bool completar,
                            std::shared_ptr<PreguntasMaquina> p);
QCoro::Task<bool> flujoLiberar(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p);
QCoro::Task<bool> flujoOperador(QPointer<QObject> duenio, AccionOperador accion, AccionSobreMaquina a,
                                std::shared_ptr<PreguntasMaquina> p);

// A flow of the screen run on its machine as listed now with the dialogs; the screen rebuilt when
// the flow changed something and the screen is still there.
using FlujoMaquina =
    std::function<QCoro::Task<bool>(QPointer<QObject>, AccionSobreMaquina, std::shared_ptr<PreguntasMaquina>)>;
QCoro::Task<> correrEnPantalla(PantallaDetalleMaquina* pantalla, std::shared_ptr<Maquina> maquina,
                               std::shared_ptr<Usuario> usuario, FlujoMaquina flujo);
