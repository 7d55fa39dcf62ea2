// Driven through the accessibility tree, as a screen reader or an outside check finds them: every
// widget a person drives on the first-run, sign-in, main, users and New User screens has a name.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/pantallas/pantalla_usuarios.h"
#include "pantallas.h"
#include "ui/accesible.h"

namespace {

using kit::esperarQue;
using kit::usuarioDoc;

// The roles of what a person drives or reads.
bool seUsa(QAccessible::Role r) {
    switch (r) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::AlertMessage:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

// The shown objects of the tree under i that a person drives and that have no name. What lies
// inside a named button (a card's avatar, texts and chevron) is that button's content.
void sinNombre(QAccessibleInterface* i, QStringList& faltan, int hondo = 0) {
    if (!i || !i->isValid() || hondo > 40 || i->state().invisible) return;
    const bool sinTexto = i->text(QAccessible::Name).trimmed().isEmpty();
    if (seUsa(i->role()) && sinTexto) {
        const QObject* o = i->object();
        faltan << QStringLiteral("%1 (role %2)").arg(o ? o->objectName() : QStringLiteral("?")).arg(int(i->role()));
    }
    if (i->role() == QAccessible::PushButton && !sinTexto) return;
    for (int k = 0; k < i->childCount(); ++k) sinNombre(i->child(k), faltan, hondo + 1);
}

QStringList sinNombreEn(QWidget* ventana) {
    QStringList faltan;
    sinNombre(QAccessible::queryAccessibleInterface(ventana), faltan);
    return faltan;
}

class Accesibilidad : public kit::Pantallas {};

TEST_F(Accesibilidad, EveryDrivenWidgetOfTheFirstScreensHasAName) {
    // First run.
    Nube::empresaActual.clear();
    abrir();
    ASSERT_TRUE(en("PantallaPrimerUso"));
    kit::girar();
    EXPECT_EQ(sinNombreEn(app.get()), QStringList{}) << "first run";
    app.reset();
    kit::girar();

    // Sign-in, with an error line shown.
    Nube::empresaActual = empresa;
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return escuchando(); }));
    entrar("admin", "mal");
    kit::girar();
    EXPECT_EQ(sinNombreEn(app.get()), QStringList{}) << "sign-in";
    auto* es = buscar<QPushButton>("botonES");
    auto* en_ = buscar<QPushButton>("botonEN");
    ASSERT_TRUE(es && en_);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(en_)->state().checked) << "the current language";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(es)->state().checked);

    // The main screen.
    entrar("admin", "9");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    kit::avanzar(400);
    EXPECT_EQ(sinNombreEn(app.get()), QStringList{}) << "main";

    // Users, and the New User dialog: its fields and its role list.
    pulsar("accionUsuarios");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    kit::avanzar(400);
    EXPECT_EQ(sinNombreEn(app.get()), QStringList{}) << "users";
    pulsar("botonAgregarUsuario");
    DialogoBase* d = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoNuevoUsuario")) != nullptr; }));
    kit::girar();
    EXPECT_EQ(sinNombreEn(d), QStringList{}) << "New User";
    auto* rol = d->findChild<QComboBox*>("comboRolNuevo");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rol)->text(QAccessible::Name), "Role");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rol)->text(QAccessible::Value), "Viewer");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d->findChild<QLineEdit*>("campoNuevoUsuario"))->text(QAccessible::Name),
              "User");
}

}  // namespace
