// Deleting the material: a yes/no question, then an administrator's name and password.
#include "inventory/materiales/pantalla_detalle.h"
#include "inventory/stock/stock.h"

#include "core/textos.h"
#include "inventory/reglas/borrado.h"
#include "production/produccion.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"
#include "ui/texto_acotado.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gives true only for the Delete button; a dialog that ends without an answer counts as no.
QCoro::Task<bool> confirmarBorrado(QWidget* padre, const QString& nombreCompleto) {
    // The dialog belongs to the screen and may go with it, so the buttons check the pointer first.
    QPointer<ui::Dialogo<bool>> d = new ui::Dialogo<bool>(padre);
    d->setObjectName(QStringLiteral("dialogoEliminarMaterial"));
    d->setTitulo(::tr("Delete material", "Eliminar material"));
    auto* l = new QLabel(QStringLiteral("Are you sure you want to delete \"") + ui::acotar(nombreCompleto, 300) +
                             QStringLiteral("\"?\n\nThis will permanently delete the material and its movement "
                                            "history. This cannot be undone."),
                         d);
    l->setObjectName(QStringLiteral("textoEliminar"));
    // Keeps a name containing tags from being drawn as markup inside the question.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Delete", "Eliminar"), QStringLiteral("botonEliminar"), QStringLiteral("coral"),
                    [d] { if (d) d->responder(true); });
    const auto r = co_await d->respuesta();
    co_return r.value_or(false);
}
}  // namespace

// Both questions come before any change, so stopping at either leaves the lists as they were.
QCoro::Task<> PantallaDetalle::_eliminarMaterial() {
    QPointer<PantallaDetalle> self(this);
    _vigente();
    // Copied before the wait, since a snapshot may replace the record while the dialog is open.
    const QString nombre = _material->nombreCompleto();
    const bool si = co_await confirmarBorrado(this, nombre);
    if (!self || !si) co_return;
    const bool admin = co_await pedirCredencialAdmin(this);
    // The screen may be closed during either wait, so self is tested after each one, before any
    // member is used.
    if (!self || !admin) co_return;
    if (!cambioGuardable()) co_return;
    // A snapshot may have taken the record away meanwhile: the code is what is deleted.
    _vigente();
    aplicarPlan(planBorrado(_material->codigo));
    // Last, because the steps above still read the screen's record.
    if (Navegador* nav = Navegador::de(this)) nav->cerrar(this);
}
