// What screen readers find in the kit's widgets: names from labels, texts, placeholders and
// tooltips; a combo box named for what it asks; error lines and notices as alerts.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/accesible.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/dialogo.h"
#include "util.h"

namespace {

QString nombre(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    // The "(none)" text tells a missing interface apart from an interface whose name is empty.
    return i ? i->text(QAccessible::Name) : QStringLiteral("(none)");
}
QAccessible::Role rol(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? i->role() : QAccessible::NoRole;
}

class Accesible : public ::testing::Test {
protected:
    // Constructed before the widgets of the test body and alive until the test ends.
    ui::NombresAccesibles nombres;
};

TEST_F(Accesible, EveryDrivenWidgetIsNamedFromWhatItShows) {
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* etiqueta = new QLabel("&Lot");
    auto* lote = new QLineEdit;
    etiqueta->setBuddy(lote);
    auto* buscar = new QLineEdit;
    buscar->setPlaceholderText("Search");
    auto* icono = buscar->addAction(QIcon(), QLineEdit::LeadingPosition);
    auto* borrar = new QToolButton;
    borrar->setToolTip("Delete");
    auto* guardar = new QPushButton("&Save");
    // This local hides the rol() function for the rest of the test.
    auto* rol = new QComboBox;
    rol->addItems({"Viewer", "Admin"});
    rol->setAccessibleName("Role");
    auto* unidad = new QComboBox;
    unidad->addItems({"lb", "kg"});
    auto* etiquetaUnidad = new QLabel("Unit");
    etiquetaUnidad->setBuddy(unidad);
    for (QWidget* x : std::initializer_list<QWidget*>{etiqueta, lote, buscar, borrar, guardar, rol, etiquetaUnidad, unidad})
        l->addWidget(x);
    w.show();
    girar();

    EXPECT_EQ(nombre(lote), "Lot");
    EXPECT_EQ(nombre(buscar), "Search");
    (void)icono;
    // The line edit shows its action as a child tool button. The action has no text or tooltip of
    // its own, so the placeholder is the only name it can take.
    for (auto* b : buscar->findChildren<QToolButton*>()) EXPECT_EQ(nombre(b), "Search") << "the field's icon";
    EXPECT_EQ(nombre(borrar), "Delete");
    EXPECT_EQ(nombre(guardar), "Save");
    EXPECT_EQ(nombre(rol), "Role") << "not its current entry";
    // The first item added becomes current, and it is reported as the box's value, separate from
    // its name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rol)->text(QAccessible::Value), "Viewer");
    EXPECT_EQ(nombre(unidad), "Unit");

    // A tooltip changed later (a language switch) renames the button; a name given stays.
    borrar->setToolTip("Eliminar");
    // No event loop turn comes between the change and the check, so the new name must be there at
    // the next query.
    EXPECT_EQ(nombre(borrar), "Eliminar");
    guardar->setAccessibleName("Save the material");
    guardar->setText("Guardar");
    EXPECT_EQ(nombre(guardar), "Save the material");
}

TEST_F(Accesible, ErrorLinesAndNoticesAreAlertsNamedByTheirText) {
    auto* d = new ui::Dialogo<bool>;
    // Called to show the dialog; nothing here waits for its answer.
    d->respuesta();
    girar();
    auto* error = d->findChild<QLabel*>("errorDialogo");
    d->mostrarError("Quantity must be greater than 0");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(rol(error), QAccessible::AlertMessage);
    EXPECT_EQ(nombre(error), "Quantity must be greater than 0");
    d->limpiarError();
    EXPECT_TRUE(error->text().isEmpty());
    // The dialog has no parent to delete it, so it is dismissed before the notices are tried.
    d->descartar();
    girar();

    QWidget raiz;
    raiz.resize(400, 300);
    // Declared after raiz so that it is destroyed first; a parent destroyed earlier would try to
    // delete this stack object as its child. The static mostrar() below reaches it without being
    // handed it.
    Avisos avisos(&raiz);
    raiz.show();
    Avisos::mostrar("Material saved");
    EXPECT_EQ(rol(&avisos), QAccessible::AlertMessage);
    EXPECT_EQ(nombre(&avisos), "Material saved");
}

TEST_F(Accesible, TheBarsBackButtonHasAName) {
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* barra = new BarraApp("Material");
    l->addWidget(barra);
    auto* accion = barra->agregarAccion("accionAyuda", iconos::Tipo::Ayuda, "Help");
    w.show();
    girar();
    // The test gives the bar only a title, so this name has to come from the bar itself.
    EXPECT_EQ(nombre(barra->volver()), "Back");
    EXPECT_EQ(nombre(accion), "Help");
}

}  // namespace
