// The stock-in dialog: a quantity in pounds added to one material's stock, with an "IN" movement.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/formato.h"
#include "core/nube.h"
#include "core/textos.h"
#include "inventory/reglas/entrada.h"
#include "inventory/stock/stock.h"
#include "ui/avisos.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

namespace {

// Answers with the pounds to add and changes no stock itself. The typed text becomes an answer
// only through guardar, and dialogoEntrada applies it after the dialog is answered.
class DialogoEntrada : public ui::Dialogo<double> {
public:
    DialogoEntrada(QWidget* padre, std::shared_ptr<MaterialAlmacen> material, const Usuario& usuario)
        : ui::Dialogo<double>(padre), material_(std::move(material)) {
        setObjectName(QStringLiteral("dialogoEntrada"));
        setMinimumWidth(440);
        setStyleSheet(tema::hoja(QStringLiteral("QPushButton#botonGuardar { background: @barra; color: @blanco; }"
                                                "QPushButton#botonGuardar:hover { background: @botonHover; }")));
        stock_ = new QLabel(this);
        stock_->setObjectName(QStringLiteral("stockActual"));
        cuerpo()->addWidget(stock_);
        hora_ = ui::lineaTenue(this, {}, QStringLiteral("fechaHora"));
        cuerpo()->addWidget(hora_);
        cuerpo()->addWidget(ui::lineaTenue(
            this, QStringLiteral("User: ") + usuario.nombre + QStringLiteral(" (automatic, cannot be changed)"),
            QStringLiteral("usuarioAutomatico")));
        cantidad_ = ui::campo(this, cuerpo(), ::tr("Quantity (lb)", "Cantidad (lb)"), QStringLiteral("campoCantidad"), true);
        // The button handlers hold a guarded pointer, so a call after the dialog is destroyed does
        // nothing.
        QPointer<DialogoEntrada> self(this);
        agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {}, [self] { if (self) self->guardar(); },
                     true);
        // The first draw comes after the labels it writes to have been made.
        dibujar();
        cantidad_->setFocus();
    }

protected:
    void refrescar() override { dibujar(); }

private:
    // Falls back to the object the dialog was opened with when the material is no longer listed.
    // The result is a plain reference that keeps nothing alive: read it at once and do not store
    // it.
    const MaterialAlmacen& actual() const {
        const auto m = vigente(materiales, material_);
        return *(m ? m : material_);
    }
    double stock() const { return actual().cantidad; }
    // The material as listed now, its stock and the time.
    void dibujar() {
        setTitulo(QStringLiteral("Stock In - ") + actual().nombreCompleto());
        stock_->setText(QStringLiteral("Current stock: ") + fmtNum(stock()) + QStringLiteral(" lb"));
        hora_->setText(QStringLiteral("Date/Time: ") + fmtFechaHora(FechaHora::ahora()) + QStringLiteral(" (automatic)"));
    }
    // Redraws first, so the stock on screen is the one the quantity is checked against. A rejected
    // quantity leaves the dialog open with the text as typed.
    void guardar() {
        dibujar();
        const auto q = revisarEntrada(cantidad_->text(), stock());
        if (!q) {
            mostrarError(QStringLiteral("Enter a valid quantity"));
            return;
        }
        cantidad_->clearFocus();
        responder(*q);
    }

    std::shared_ptr<MaterialAlmacen> material_;
    QLabel* stock_;
    QLabel* hora_;
    QLineEdit* cantidad_;
};

}  // namespace

// Both shared pointers are taken by value, so material and user stay alive during the wait. The
// user must not be null, as it is dereferenced at once.
QCoro::Task<> dialogoEntrada(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                             std::shared_ptr<Usuario> usuario) {
    auto* d = new DialogoEntrada(contexto, material, *usuario);
    const std::optional<double> q = co_await d->respuesta();
    // Cancelling leaves the stock as it was.
    if (!q) co_return;
    // A snapshot may have brought a new object for the material meanwhile: the stock goes on
    // the one listed now.
    const auto actual = materialParaCambio(material);
    if (!actual) co_return;
    // The dialog checked the quantity against the stock it saw. The check is repeated here with
    // the stock of the object that will be changed, which may differ by now.
    if (!nuevoStockValido(actual->cantidad, *q)) {
        Avisos::mostrar(QStringLiteral("Enter a valid quantity"), Avisos::Tono::Error);
        co_return;
    }
    // The movement carries the time of saving, not of opening; the dialog's time line is redrawn
    // on each refresh to follow it.
    aplicarPlan(planEntrada(actual, *q, usuario->nombre, FechaHora::ahora()));
}
