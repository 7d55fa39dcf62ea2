#include "../inventario_solo.h"

#include "inventory/documentos/dialogo_respaldo.h"
#include "inventory/reglas/respaldo.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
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
    const QString esperado = textoRespaldo(materiales, movimientos, listaMaquinas);
    // The lists as they were when it was asked for: a snapshot meanwhile changes nothing.
    movimientos.clear();
    pantalla->reconstruir();
    ASSERT_TRUE(esperarHilo([&] { return d->listo(); }));
    EXPECT_EQ(d->vista()->texto(), esperado);
    EXPECT_TRUE(d->vista()->texto().contains("\"AB1\""));
    QPointer<DialogoRespaldo> p(d);
    d->findChild<QPushButton*>("botonCerrarRespaldo")->click();
    EXPECT_TRUE(esperarQue([&] { return !p; }));
}

TEST_F(RespaldoPantalla, TextsOfTenMegabytesAreMadeOffTheWindowAndShownWhole) {
    QString largo;
    for (int i = 0; largo.size() < 10'000'000; ++i) largo += QStringLiteral("note \"%1\", ").arg(i);
    auto m = std::make_shared<MaterialAlmacen>("AB0001", largo, 5, "2026-01-01");
    m->nota = largo;
    materiales = {m};
    auto mv = std::make_shared<Movimiento>();
    mv->nota = largo;
    movimientos = {mv};
    abrirInventario("Viewer");
    pantalla->findChild<QToolButton*>("accionRespaldo")->click();
    DialogoRespaldo* d = qobject_cast<DialogoRespaldo*>(dialogo("dialogoRespaldo"));
    ASSERT_NE(d, nullptr);
    // Open at once with the progress line; the text follows from the worker.
    EXPECT_TRUE(d->findChild<QLabel*>("avanceRespaldo")->text().startsWith("Preparing the backup…"));
    ASSERT_TRUE(esperarHilo([&] { return d->listo(); }, 30'000));
    const QString& texto = d->vista()->texto();
    EXPECT_EQ(texto, textoRespaldo(materiales, movimientos, listaMaquinas));
    EXPECT_GT(texto.size(), 3 * 10'000'000);
    // Header, one material (its quoted name and note hold no line break), an empty line, the movements'
    // header, one movement, an empty line, MACHINES and its header.
    EXPECT_EQ(d->vista()->lineas(), 8);
    d->vista()->seleccionar(0, 4);
    EXPECT_EQ(d->vista()->seleccion(), "CODE");
    d->vista()->seleccionarTodo();
    EXPECT_EQ(d->vista()->seleccion().size(), texto.size());
}
