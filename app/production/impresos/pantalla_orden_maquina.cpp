/*
 * Lays out a machine's work order as a white sheet on screen and hands the same kind of order to
 * the print dialog. The constructor works the order out once and fills the sheet from that result,
 * which is not refreshed while the screen stays open. Printing takes a separate path: it copies
 * the machine and mould records, works a new order out from the copies and builds the PDF from
 * that. A print can therefore show newer values than the screen it was started from.
 */
#include "production/impresos/pantalla_orden_maquina.h"

#include "core/sesion.h"
#include "core/textos.h"
#include "production/impresos/orden_maquina_pdf.h"
#include "production/impresos/papel.h"
#include "production/produccion.h"
#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "ui/texto_acotado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* encabezado(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    return l;
}

}  // namespace

// The machine must not be null, since it is dereferenced here; the mould may be. orden_ is worked
// out from maquina_ and molde_, so it has to stay declared after both in the class: members are
// initialised in declaration order.
PantallaOrdenMaquina::PantallaOrdenMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Molde> molde, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaOrdenMaquina"), parent), maquina_(std::move(maquina)), molde_(std::move(molde)),
      orden_(ordenMaquina(*maquina_, molde_.get())) {
    ponerEstilo(papel::estilo(objectName()));
    BarraApp* barra = ponerBarra(QStringLiteral("Work order - ") + maquina_->nombre);
    barra->agregarChip(usuarioActual);
    QToolButton* imprimir = barra->agregarAccion(QStringLiteral("botonImprimirOrden"), iconos::Tipo::Impresora,
                                                 ::tr("Print order", "Imprimir orden"));
    // The task returned is dropped on purpose of the call: a QCoro task starts at once and runs to
    // its end without being awaited.
    connect(imprimir, &QToolButton::clicked, this, [this] { _imprimir(); });

    QVBoxLayout* c = nullptr;
    cuerpo()->addWidget(papel::hoja(&c), 1);
    // This local has the name of the namespace, yet papel::banner() and papel::campo() still
    // compile, because a name before :: is looked up among namespaces and types, not variables.
    QWidget* papel = c->parentWidget();
    c->addWidget(papel::banner(QStringLiteral("INJECTION WORK ORDER")));
    c->addSpacing(12);
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(16);
    auto* fecha = new ui::EtiquetaLinea(QStringLiteral("DATE: ") + orden_.fecha, papel);
    fecha->setObjectName(QStringLiteral("fechaOrden"));
    fecha->setStyleSheet(QStringLiteral("font-size: 13px;"));
    // With the width hint ignored, a long text cannot widen the sheet; the equal stretch factors
    // below split the row in halves between date and machine.
    fecha->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* nombre = new ui::EtiquetaLinea(QStringLiteral("MACHINE: ") + orden_.maquina, papel);
    nombre->setObjectName(QStringLiteral("maquinaOrden"));
    nombre->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700;"));
    nombre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cabeza->addWidget(fecha, 1);
    cabeza->addWidget(nombre, 1);
    c->addLayout(cabeza);
    c->addSpacing(8);
    for (const CampoHoja& f : orden_.campos) c->addWidget(_campo(f.etiqueta, f.valor));
    c->addSpacing(12);
    c->addWidget(encabezado(QStringLiteral("MATERIAL INFORMATION"), papel));
    c->addSpacing(4);
    for (const CampoHoja& f : orden_.material) c->addWidget(_campo(f.etiqueta, f.valor));
    c->addSpacing(12);
    c->addWidget(encabezado(QStringLiteral("COMMENTS"), papel));
    c->addSpacing(4);
    c->addWidget(_campo(QString(), orden_.comentario));
    // Rows with neither label nor value still draw the rule under the value, so two blank ruled
    // lines follow the comment.
    c->addWidget(_campo(QString(), QString()));
    c->addWidget(_campo(QString(), QString()));
    c->addStretch(1);
}

QWidget* PantallaOrdenMaquina::_campo(const QString& etiqueta, const QString& valor) {
    return papel::campo(etiqueta, valor, 140);
}

QCoro::Task<> PantallaOrdenMaquina::_imprimir() {
    // Copies: the dialog may outlive the screen.
    Maquina maquina = *maquina_;
    // Stays empty when the screen has no mould, which reaches ordenMaquina() as a null pointer.
    std::optional<Molde> molde;
    if (molde_) molde = *molde_;
    co_await imprimirOrdenMaquina(std::move(maquina), std::move(molde));
}

QCoro::Task<> imprimirOrdenMaquina(Maquina maquina, std::optional<Molde> molde) {
    // Shared, because std::function needs a copyable callable and the layout may be asked for
    // later: the lambda's copy keeps the order alive until then.
    auto orden = std::make_shared<const OrdenMaquina>(ordenMaquina(maquina, molde ? &*molde : nullptr));
    std::function<pdf::Document()> hacer = [orden] { return documentoOrdenMaquina(*orden); };
    // Named locals, not temporaries, across co_await (gcc 12 destroys such temporaries twice).
    QString titulo = QStringLiteral("Work order");
    QString trabajo = QStringLiteral("work-order-") + maquina.nombre;
    co_await papel::imprimir(std::move(hacer), std::move(titulo), std::move(trabajo));
}

QWidget* nuevaPantallaOrdenMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Molde> molde) {
    return new PantallaOrdenMaquina(std::move(maquina), std::move(molde));
}
