// The drying temperature: a request to the outside investigator, or a value typed from the
// manufacturer's datasheet, written with a note saying where it came from.
#include "inventory/materiales/pantalla_detalle.h"
#include "inventory/stock/stock.h"

#include "core/formato.h"
#include "core/nube.h"
#include "core/textos.h"
#include "inventory/reglas/temperatura.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each style call replaces the label's whole sheet, so chico and negrita do not add up: with both
// set only the bold remains.
QLabel* texto(const QString& t, QWidget* parent, bool chico = false, bool negrita = false) {
    // Wrapped, so what shows of a record's text of any length is bounded.
    auto* l = new QLabel(ui::acotar(t, 2000), parent);
    l->setWordWrap(true);
    // Record text is shown literally, even when it looks like HTML.
    l->setTextFormat(Qt::PlainText);
    if (chico) l->setStyleSheet(tema::hoja(QStringLiteral("color: @onSurfaceVariant; font-size: 12px;")));
    if (negrita) l->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return l;
}
}  // namespace

// The entry step: it stops when there is no current record to write to, lists the missing data if
// some is needed, and otherwise opens the choice dialog. Nothing here touches the screen after an
// await, since it may be destroyed while the coroutine is suspended.
QCoro::Task<> PantallaDetalle::_investigarTemperatura() {
    QPointer<PantallaDetalle> self(this);
    const auto m = _vigenteParaEscribir();
    if (!m) co_return;
    const QStringList faltan = faltantesParaInvestigar(*m);
    if (!faltan.isEmpty()) {
        // Named locals live in the coroutine's frame, so both texts last as long as the message is
        // open.
        const QString titulo = QStringLiteral("Faltan datos para investigar"), cuerpo = textoFaltantes(faltan);
        co_await informar(this, titulo, cuerpo);
        co_return;
    }
    co_await _dialogoInvestigar();
}

// Asks how to get the temperature and carries out the choice. The dialog is built from _material,
// but what follows the wait uses a record fetched again, because the material can change while the
// dialog is open.
QCoro::Task<> PantallaDetalle::_dialogoInvestigar() {
    QPointer<PantallaDetalle> self(this);
    const MaterialAlmacen& m = *_material;
    enum class Eleccion { Manual, Solicitud };
    QPointer<ui::Dialogo<Eleccion>> d = new ui::Dialogo<Eleccion>(this);
    d->setObjectName(QStringLiteral("dialogoInvestigar"));
    d->setTitulo(QStringLiteral("Investigar temperatura de secado"));
    d->setMaximumWidth(560);
    d->cuerpo()->addWidget(texto(m.nombreCompleto(), d, false, true));
    d->cuerpo()->addWidget(texto(QStringLiteral("Grade: ") + m.grado, d));
    d->cuerpo()->addWidget(texto(QStringLiteral("Supplier: ") + m.proveedor, d));
    d->cuerpo()->addWidget(texto(
        QStringLiteral("Send the request to ZAVEL: she will look up the official datasheet of the manufacturer for this "
                       "material, and the drying temperature she finds will appear in this record automatically. "
                       "Nothing is invented: if the datasheet does not publish a drying temperature, the field stays "
                       "empty and you will see a note here."),
        d, true));
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(QStringLiteral("Enter it manually"), QStringLiteral("botonManual"), QStringLiteral("texto"),
                    [d] { if (d) d->responder(Eleccion::Manual); });
    d->agregarBoton(QStringLiteral("Send request to ZAVEL"), QStringLiteral("botonEnviarSolicitud"), {},
                    [d] { if (d) d->responder(Eleccion::Solicitud); }, true);
    // The coroutine is suspended here until the dialog is answered or dismissed; a dismissal comes
    // back as an empty result.
    const auto r = co_await d->respuesta();
    // The screen must be tested before anything else: after the wait, members may be used only if
    // it still exists.
    if (!self || !r) co_return;
    const auto vigente = _vigenteParaEscribir();
    if (!vigente) co_return;
    if (*r == Eleccion::Manual) {
        co_await _ingresarTemperaturaManual();
        co_return;
    }
    // Tested before sending, so that the message confirming the request is not shown while writing
    // is closed. The manual path has left by now and makes its own check, cambioGuardable(),
    // before it saves.
    if (!Nube::escriturasAbiertas()) {
        Avisos::mostrar(::tr("Not connected: the request was not sent.", "Sin conexión: la solicitud no se envió."),
                        Avisos::Tono::Error);
        co_return;
    }
    // The fields come from the record fetched after the wait, not from the one the dialog was
    // drawn with.
    Nube::guardarSolicitud(vigente->codigo, vigente->grado, vigente->nombre, vigente->proveedor, _usuario->nombre);
    Avisos::mostrar(QStringLiteral("Request sent. ZAVEL will investigate and the temperature will appear here."),
                    Avisos::Tono::Normal, 4000);
}

// Lets the user type the value, then saves it through a plan. The dialog returns text, and the
// number is parsed again after the wait.
QCoro::Task<> PantallaDetalle::_ingresarTemperaturaManual() {
    QPointer<PantallaDetalle> self(this);
    const MaterialAlmacen& m = *_material;
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(this);
    d->setObjectName(QStringLiteral("dialogoTemperaturaManual"));
    d->setTitulo(QStringLiteral("Investigate drying temperature"));
    d->setMaximumWidth(560);
    d->cuerpo()->addWidget(texto(m.nombreCompleto(), d, false, true));
    d->cuerpo()->addWidget(texto(
        QStringLiteral("Check the official datasheet of the manufacturer for this material and enter ONLY the drying "
                       "temperature published there. If the datasheet does not give one, or you are not sure, cancel: "
                       "the temperature is never invented."),
        d, true));
    // Starts with the saved temperature, or empty when there is none.
    auto* campo = new QLineEdit(m.tempSecado ? fmtNum(*m.tempSecado) : QString(), d);
    campo->setObjectName(QStringLiteral("campoTemperatura"));
    campo->setPlaceholderText(QStringLiteral("Drying temperature (F) - official datasheet"));
    campo->setAccessibleName(campo->placeholderText());
    // Only a hint to on-screen keyboards: other characters can still be typed, so the check on
    // saving is what decides.
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    d->cuerpo()->addWidget(campo);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(
        QStringLiteral("Save temperature"), QStringLiteral("botonGuardarTemperatura"), {},
        [d, campo] {
            // The field is a child of the dialog, so a living dialog also means that the raw campo
            // pointer is good. This test has to stay ahead of any use of it.
            if (!d) return;
            // An invalid value keeps the dialog open with an error beside what was typed; only
            // valid text, trimmed, answers it.
            if (temperaturaValida(campo->text())) d->responder(campo->text().trimmed());
            else d->mostrarError(QStringLiteral("Enter the verified temperature"));
        },
        true);
    campo->setFocus();
    const auto r = co_await d->respuesta();
    if (!self || !r) co_return;
    const auto t = temperaturaValida(*r);
    const auto vigente = _vigenteParaEscribir();
    // A value that does not parse, a record no longer writable or a change that cannot be saved
    // now: any one of them ends here with the material untouched.
    if (!t || !vigente || !cambioGuardable()) co_return;
    aplicarPlan(planTemperaturaManual(vigente, *t));
    // Rebuilt after the plan is applied, so that the screen is drawn from the new state.
    reconstruir();
}
