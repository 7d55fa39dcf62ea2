#include "ui/busqueda.h"

#include <QAction>
#include <QLineEdit>

#include "ui/campos.h"
#include "ui/iconos.h"
#include "ui/idioma.h"
#include "ui/tema.h"

namespace ui {

QLineEdit* campoBusqueda(QWidget* padre, const QString& nombre, const QString& nombreBorrar, const QString& etiqueta,
                         const QString& texto) {
    auto* campo = new QLineEdit(texto, padre);
    campo->setObjectName(nombre);
    campo->setPlaceholderText(etiqueta);
    campo->setAccessibleName(etiqueta);
    iconoDelCampo(campo, iconos::icono(iconos::Tipo::Lupa, tema::color(tema::blanco, 0.7)));
    QAction* borrar = campo->addAction(iconos::icono(iconos::Tipo::Cerrar, tema::color(tema::blanco, 0.8)),
                                       QLineEdit::TrailingPosition);
    borrar->setObjectName(nombreBorrar);
    borrar->setToolTip(ui::texto(QStringLiteral("Clear search"), QStringLiteral("Borrar búsqueda")));
    borrar->setText(borrar->toolTip());
    borrar->setVisible(!texto.isEmpty());
    QObject::connect(borrar, &QAction::triggered, campo, [campo] { campo->clear(); });
    QObject::connect(campo, &QLineEdit::textChanged, borrar, [borrar](const QString& t) { borrar->setVisible(!t.isEmpty()); });
    return campo;
}

}  // namespace ui
