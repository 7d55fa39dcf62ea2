#include "inventory/documentos/dialogo_respaldo.h"

#include "core/textos.h"
#include "ui/tema.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

DialogoRespaldo::DialogoRespaldo(const QString& texto, QWidget* parent) : ui::Dialogo<bool>(parent) {
    setObjectName(QStringLiteral("dialogoRespaldo"));
    setTitulo(::tr("Download backup (CSV)", "Descargar respaldo (CSV)"));
    vista_ = new QPlainTextEdit(this);
    vista_->setObjectName(QStringLiteral("textoRespaldo"));
    vista_->setAccessibleName(windowTitle());
    vista_->setReadOnly(true);
    vista_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    vista_->setLineWrapMode(QPlainTextEdit::NoWrap);
    vista_->setUndoRedoEnabled(false);
    vista_->setFont(tema::fuenteFija(14));
    vista_->setPlainText(texto);
    cuerpo()->addWidget(vista_, 1);
    QPointer<DialogoRespaldo> self(this);
    agregarBoton(::tr("Close", "Cerrar"), QStringLiteral("botonCerrarRespaldo"), {},
                 [self] { if (self) self->responder(true); }, true);
    if (QWidget* w = parentWidget())
        resize(std::max(640, w->width() * 4 / 5), std::max(420, w->height() * 4 / 5));
    else
        resize(960, 600);
}
