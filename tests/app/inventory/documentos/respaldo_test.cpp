/*
 * Opens the backup dialog from the main screen's action as a Viewer and compares its text with
 * textoRespaldo() over the same global lists. The lists then change and the screen is rebuilt, to
 * show that the open dialog keeps its text.
 */
#include "../inventario_solo.h"

#include "inventory/documentos/dialogo_respaldo.h"
#include "inventory/reglas/respaldo.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using kit::esperarQue;

class RespaldoPantalla : public kit::InventarioSolo {
protected:
    void SetUp() override {
        kit::InventarioSolo::SetUp();
        // With no database, no listener replaces the movements the test sets by hand.
        sinBaseDatos();
    }
};

TEST_F(RespaldoPantalla, TheDownloadActionShowsTheTextOfTheListsAsTheyAreNow) {
    auto mv = std::make_shared<Movimiento>();
    mv->tipo = "IN";
    mv->codigo = "AB1";
    movimientos = {mv};
    abrirInventario("Viewer");
    pantalla->findChild<QToolButton*>("accionRespaldo")->click();
    DialogoRespaldo* d = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (d = qobject_cast<DialogoRespaldo*>(dialogo("dialogoRespaldo"))) != nullptr; }));
    EXPECT_EQ(d->vista()->toPlainText(), textoRespaldo(materiales, movimientos, listaMaquinas));
    EXPECT_TRUE(d->vista()->isReadOnly());
    // A later snapshot does not change the text that is shown.
    movimientos.clear();
    pantalla->reconstruir();
    EXPECT_TRUE(d->vista()->toPlainText().contains("\"AB1\""));
    // QPointer turns null when the dialog is destroyed, so hiding it would not pass.
    QPointer<DialogoRespaldo> p(d);
    d->findChild<QPushButton*>("botonCerrarRespaldo")->click();
    EXPECT_TRUE(esperarQue([&] { return !p; }));
}
