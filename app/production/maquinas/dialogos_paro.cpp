#include "production/maquinas/dialogos_paro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/maquinas/dialogos_maquina.h"
#include "ui/campos.h"
#include "ui/dialogo_campos.h"

QCoro::Task<std::optional<QString>> dialogoCompletarManual73(QWidget* contexto, PasoParo paso) {
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto);
    d->setObjectName(QStringLiteral("dialogoCompletarManual"));
    d->setTitulo(paso.textos.titulo);
    d->cuerpo()->addWidget(lineaDeDialogo(d, paso.textos.texto, QStringLiteral("textoCompletarManual")));
    QLineEdit* motivo = ui::campo(d, d->cuerpo(),
                                  ::tr(QStringLiteral("Why is the order being completed manually?"),
                                       QStringLiteral("¿Por qué se completa la orden manualmente?")),
                                  QStringLiteral("campoMotivoCompletar"));
    d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"), [d] { if (d) d->descartar(); });
    // Ending an order that misses pieces is never taken by Enter.
    d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonCompletarManual"), QStringLiteral("coral"), [d, motivo] {
        if (!d) return;
        const MotivoOError r = motivoCompletarManual(motivo->text());
        if (r.motivo) d->responder(*r.motivo);
        else d->mostrarError(r.error);
    });
    motivo->setFocus();
    co_return co_await d->respuesta();
}

namespace {

class DialogoParo : public ui::DialogoCampos<CamposParo> {
public:
    DialogoParo(QWidget* padre, const PasoParo& paso) : ui::DialogoCampos<CamposParo>(padre, CamposParo{}), completar_(paso.completar) {
        setObjectName(QStringLiteral("dialogoParo"));
        setMinimumWidth(440);
        setTitulo(paso.textos.titulo);
        auto* uso = lineaDeDialogo(this, paso.lineaUso, QStringLiteral("textoUsoParo"));
        uso->setProperty("rol", "secundario");
        cuerpo()->addWidget(uso);
        if (!completar_) {
            // The reasons are shown as they are stored, in both languages.
            QList<std::pair<QString, QString>> opciones;
            for (const QString& m : paso.motivos) opciones.append({m, m});
            motivo_ = campoLista(this, cuerpo(), ::tr(QStringLiteral("Reason"), QStringLiteral("Razón")),
                                 QStringLiteral("campoMotivoParo"), opciones, inicial().motivo);
            campo(this, cuerpo(), ::tr(QStringLiteral("What happened / what broke"), QStringLiteral("Qué pasó / qué se rompió")),
                  QStringLiteral("campoDetalleParo"), &CamposParo::detalle);
        }
        campo(this, cuerpo(),
              ::tr(QStringLiteral("Leftover material to return (lb)"), QStringLiteral("Material sobrante a devolver (lb)")),
              QStringLiteral("campoSobranteParo"), &CamposParo::sobrante, true);
        campo(this, cuerpo(), ::tr(QStringLiteral("Leftover location"), QStringLiteral("Ubicación del sobrante")),
              QStringLiteral("campoUbicacionParo"), &CamposParo::ubicacion);

        QPointer<DialogoParo> self(this);
        agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        if (completar_) {
            // Completing is final: never taken by Enter.
            agregarBoton(paso.textos.confirmar, QStringLiteral("botonConfirmarParo"), QStringLiteral("coral"),
                         [self] { if (self) self->guardar(); });
        } else {
            pintarBoton(agregarBoton(paso.textos.confirmar, QStringLiteral("botonConfirmarParo"), {},
                                     [self] { if (self) self->guardar(); }, true),
                        "naranja", "blanco");
        }
        if (motivo_) motivo_->setFocus();
        else primerCampo()->setFocus();
    }

private:
    void completar(CamposParo& c) const override {
        if (motivo_) c.motivo = motivo_->currentData().toString();
    }
    std::optional<QString> revisar(const CamposParo& c) const override { return revisarParo(c, completar_).error; }

    bool completar_;
    QComboBox* motivo_ = nullptr;
};

}  // namespace

QCoro::Task<std::optional<ValoresParo>> dialogoParo(QWidget* contexto, PasoParo paso) {
    const bool completar = paso.completar;
    const auto campos = co_await (new DialogoParo(contexto, paso))->respuesta();
    if (!campos) co_return std::nullopt;
    co_return revisarParo(*campos, completar).valores;
}
