#include "production/maquinas/dialogos_pausa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/maquinas/dialogos_maquina.h"
#include "ui/campos.h"
#include "ui/dialogo.h"

namespace {
QList<std::pair<QString, QString>> comoEstan(const QList<QString>& valores) {
    QList<std::pair<QString, QString>> r;
    for (const QString& v : valores) r.append({v, v});
    return r;
}
}  // namespace

QCoro::Task<std::optional<QString>> dialogoPausaCorta(QWidget* contexto, PasoPausa paso) {
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto);
    d->setObjectName(QStringLiteral("dialogoPausaCorta"));
    d->setTitulo(paso.textos.titulo);
    // The reasons are shown as they are stored, in both languages.
    QComboBox* motivo = campoLista(d, d->cuerpo(), ::tr(QStringLiteral("Why is it pausing?"), QStringLiteral("¿Por qué se pausa?")),
                                   QStringLiteral("campoMotivoPausa"), comoEstan(MotivoPausaCorta::todos()),
                                   MotivoPausaCorta::almuerzo);
    QLineEdit* causa = ui::campo(d, d->cuerpo(), ::tr(QStringLiteral("Or write the cause"), QStringLiteral("O escribe la causa")),
                                 QStringLiteral("campoCausaPausa"));
    d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"), [d] { if (d) d->descartar(); });
    QPushButton* pausar = d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonPausar"), {}, [d, motivo, causa] {
        if (!d) return;
        const MotivoOError r = motivoDePausa({motivo->currentData().toString(), causa->text()});
        if (r.motivo) d->responder(*r.motivo);
        else d->mostrarError(r.error);
    }, true);
    pintarBoton(pausar, "ambar", "negro");
    motivo->setFocus();
    co_return co_await d->respuesta();
}

QCoro::Task<std::optional<RespuestaEspera>> dialogoEspera(QWidget* contexto, PasoEspera paso) {
    QPointer<ui::Dialogo<RespuestaEspera>> d = new ui::Dialogo<RespuestaEspera>(contexto);
    d->setObjectName(QStringLiteral("dialogoEspera"));
    d->setTitulo(paso.textos.titulo);
    auto* linea = lineaDeDialogo(d, paso.textos.texto, QStringLiteral("textoEspera"));
    linea->setProperty("rol", "secundario");
    d->cuerpo()->addWidget(linea);
    QComboBox* motivo = campoLista(d, d->cuerpo(), ::tr(QStringLiteral("Waiting for"), QStringLiteral("En espera de")),
                                   QStringLiteral("campoMotivoEspera"), comoEstan(MotivoEspera::todos()), paso.motivoInicial);
    QLineEdit* nota = ui::campo(d, d->cuerpo(), ::tr(QStringLiteral("Note (optional)"), QStringLiteral("Nota (opcional)")),
                                QStringLiteral("campoNotaEspera"), false, paso.notaInicial);
    if (paso.ofreceQuitar) {
        QPushButton* quitar = d->agregarBoton(::tr(QStringLiteral("Clear status"), QStringLiteral("Quitar estado")),
                                              QStringLiteral("botonQuitarEspera"), {}, [d] {
                                                  if (!d) return;
                                                  RespuestaEspera r;
                                                  r.quitar = true;
                                                  d->responder(r);
                                              });
        pintarBoton(quitar, "verde", "blanco");
    }
    d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"), [d] { if (d) d->descartar(); });
    d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonGuardar"), {}, [d, motivo, nota] {
        if (!d) return;
        RespuestaEspera r;
        r.motivo = motivo->currentData().toString();
        r.nota = nota->text().trimmed();
        d->responder(r);
    }, true);
    motivo->setFocus();
    co_return co_await d->respuesta();
}
