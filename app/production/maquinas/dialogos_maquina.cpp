// The helpers of the machine detail's dialogs, and the app's answers to its flows' questions.
#include "production/maquinas/dialogos_maquina.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "production/maquinas/dialogos_liberacion.h"
#include "production/maquinas/dialogos_operador.h"
#include "production/maquinas/dialogos_paro.h"
#include "production/maquinas/dialogos_pausa.h"
#include "production/maquinas/flujos_maquina.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

QComboBox* campoLista(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre,
                      const QList<std::pair<QString, QString>>& opciones, const QString& elegida) {
    QComboBox* c = ui::lista(padre, en, etiqueta, nombre);
    // The pairs are value then text, whereas addItem takes the text first and the value as its
    // data.
    for (const auto& [valor, texto] : opciones) c->addItem(texto, valor);
    // findData gives -1 for a value that is not among the options, and max turns that into 0, the
    // first one. Without it the drop-down would show no choice and currentData would be empty.
    // With no options at all nothing is selected.
    c->setCurrentIndex(std::max(0, c->findData(elegida)));
    en->addSpacing(4);
    return c;
}

QLabel* lineaDeDialogo(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    // It names records (machines, orders, materials): never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

void pintarBoton(QPushButton* b, const char* fondo, const char* texto) {
    // The @ marks a colour name for tema::hoja: fondo "coral" gives "background: @coral".
    // setStyleSheet replaces any sheet the button already had, so a later call overrides an
    // earlier one rather than adding to it.
    b->setStyleSheet(tema::hoja(QStringLiteral("QPushButton { background: @") + QLatin1String(fondo) +
                                QStringLiteral("; color: @") + QLatin1String(texto) + QStringLiteral("; }")));
}

namespace {

// Joins the flows, which know only PreguntasMaquina, to the dialogs: an override opens its dialog
// over the screen and returns the answer unchanged, none included. The unnamed namespace keeps
// this class apart from others of the same name in the program.
class PreguntasConDialogos : public PreguntasMaquina {
public:
    explicit PreguntasConDialogos(PantallaDetalleMaquina* pantalla) : pantalla_(pantalla) {}

    // The leading :: is needed: without it the name would find this member instead of the free
    // function.
    QCoro::Task<> informar(TextosDialogo t) override { co_await ::informar(pantalla_, t.titulo, t.texto); }
    // Here and below the step is taken by value, so it lives in the coroutine's frame until the
    // dialog has answered.
    QCoro::Task<std::optional<QString>> pausa(PasoPausa paso) override { co_return co_await dialogoPausaCorta(pantalla_, paso); }
    QCoro::Task<std::optional<RespuestaEspera>> espera(PasoEspera paso) override {
        co_return co_await dialogoEspera(pantalla_, paso);
    }
    QCoro::Task<std::optional<QString>> completarManual(PasoParo paso) override {
        co_return co_await dialogoCompletarManual73(pantalla_, paso);
    }
    QCoro::Task<std::optional<ValoresParo>> paro(PasoParo paso) override { co_return co_await dialogoParo(pantalla_, paso); }
    QCoro::Task<std::optional<QString>> motivoLiberacion(PasoLiberacion paso) override {
        co_return co_await dialogoMotivoLiberacion73(pantalla_, paso);
    }
    QCoro::Task<std::optional<DestinoElegido>> destinoMolde(PasoLiberacion paso) override {
        co_return co_await dialogoDestinoMolde73(pantalla_, paso);
    }
    QCoro::Task<std::optional<QString>> sobranteLiberacion(PasoLiberacion paso) override {
        co_return co_await dialogoSobranteLiberacion73(pantalla_, paso);
    }
    // Only the ocupada part of the step is passed on. The text returned is whatever the
    // authorisation dialog answers, none when it gives no name.
    QCoro::Task<std::optional<QString>> maquinaOcupada(PasoOperador paso) override {
        co_return co_await autorizarCambioOperador72(pantalla_, paso.ocupada);
    }
    QCoro::Task<std::optional<QString>> elegirUsuario(PasoOperador paso) override {
        co_return co_await dialogoElegirUsuario(pantalla_, paso);
    }
    // A plain yes or no, so the general risk question is enough and the step supplies its four
    // texts.
    QCoro::Task<bool> confirmar(PasoOperador paso) override {
        QCoro::Task<bool> pregunta =
            confirmarRiesgo(pantalla_, paso.textos.titulo, paso.textos.texto, paso.textos.confirmar, paso.textos.cancelar);
        co_return co_await std::move(pregunta);
    }
    // The machine passed in is not used: the form runs on the screen's own method.
    QCoro::Task<> marcarEnUso(std::shared_ptr<Maquina>) override {
        // The screen shows the registration first, then its mark-in-use form runs.
        QPointer<PantallaDetalleMaquina> p = pantalla_;
        // With the screen gone there is nothing to show the form on, so the step ends quietly and
        // the flow goes on as after a finished one.
        if (!p) co_return;
        p->reconstruir();
        co_await p->_marcarEnUso();
    }

private:
    // The flow shares ownership of this object and may outlast the screen. The pointer then reads
    // null instead of dangling, and it does not keep the screen alive.
    QPointer<PantallaDetalleMaquina> pantalla_;
};

}  // namespace

// The screen must exist when a question is asked, not for as long as the returned object is held.
std::shared_ptr<PreguntasMaquina> preguntasMaquinaConDialogos(PantallaDetalleMaquina* pantalla) {
    return std::make_shared<PreguntasConDialogos>(pantalla);
}
