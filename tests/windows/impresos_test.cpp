// The floor's printouts on Windows: the production sheet and the work order, printed the way their
// screens print them, through the system's print dialog to the test printer's file, answered by a
// person at the screen. The printer's PostScript is read back: its pages, their paper and what
// they show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include "core/listas.h"
#include "impresora_prueba.h"
#include "production/impresos/pantalla_hoja_produccion.h"
#include "production/impresos/pantalla_orden_maquina.h"

namespace {

using namespace impresora_prueba;

// INY-07 running order 24117 with mould TA0003 (number 417) and forty shifts: more than a page.
Maquina enUso() {
    Maquina m(QStringLiteral("INY-07"), QStringLiteral("Norpress"), QStringLiteral("NX-180"), 180, 2019, QStringLiteral("ana"), {});
    m.enUso = true;
    m.usoOrden = QStringLiteral("24117");
    m.usoMoldeCodigo = QStringLiteral("TA0003");
    m.usoMaterial = QStringLiteral("Polycarbonate 2405");
    m.usoCliente = QStringLiteral("Halvorsen Medical");
    m.usoParteNumero = QStringLiteral("HM-5521-C");
    m.usoPiezas = 120000;
    m.usoCavidades = 4;
    m.usoDisparo = QStringLiteral("38.5 g");
    m.usoRequerido = 1250;
    m.usoDesde = QStringLiteral("2025-03-03 06:00 AM");
    return m;
}

class WindowsPrintouts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installTestPrinter()) << GetLastError();
        const QDateTime t0(QDate(2025, 3, 3), QTime(6, 0));
        produccion.clear();
        for (int i = 0; i < 40; ++i) {
            auto r = std::make_shared<RegistroProduccion>();
            r->docId = QStringLiteral("reg%1").arg(i);
            r->fechaHora = t0.addSecs(qint64(i) * 8 * 3600);
            r->maquina = QStringLiteral("INY-07");
            r->orden = QStringLiteral("24117");
            r->shots = 600;
            r->cavidades = 4;
            r->piezas = 2400;
            r->turno = QStringList{"1st", "2nd", "3rd"}[i % 3];
            r->operador = QStringLiteral("Marta Ruiz");
            produccion.prepend(r);
        }
    }
    void TearDown() override { produccion.clear(); }

    // The file the person names in the system's prompt, and what the printer wrote there.
    QByteArray imprimir(const char* nombre, const std::function<QCoro::Task<>()>& tarea) {
        const QString ruta = QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(nombre)));
        {
            Person person(Person::Answer::PrintToFile, ruta.toStdWString());
            QCoro::waitFor(tarea());
            const auto vistos = person.seen();
            EXPECT_EQ(vistos.empty() ? std::wstring() : vistos.front(), L"Print");
        }
        if (const QString copia = qEnvironmentVariable("QUARNEL_PRINTED_DIR"); !copia.isEmpty()) {
            const QString destino = QDir(copia).filePath(QString::fromLatin1(nombre));
            QFile::remove(destino);
            QFile::copy(ruta, destino);
        }
        return readAll(ruta);
    }
    QTemporaryDir dir;
};

TEST_F(WindowsPrintouts, TheProductionSheetPrintsLandscapeWholeOverPagesWithTheTotalsAtTheEnd) {
    const QByteArray ps = imprimir("production-sheet.ps", [] { return imprimirHojaProduccion(enUso(), std::nullopt); });
    ASSERT_TRUE(ps.startsWith("%!PS-Adobe")) << ps.left(200).constData();
    const QStringList paginas = shownTexts(ps);
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(ps.contains("%%Pages: " + QByteArray::number(paginas.size())));
    // Letter turned, every page whole: a printer that cannot print to the edge still turns it.
    EXPECT_TRUE(ps.contains("\n%%Orientation: Landscape")) << ps.left(600).constData();
    EXPECT_EQ(count(ps, "\n-90 rotate"), paginas.size());
    EXPECT_TRUE(paginas.front().contains("PRODUCTION SHEET")) << paginas.front().toStdString();
    EXPECT_TRUE(paginas.front().contains("2025-03-03")) << paginas.front().toStdString();
    EXPECT_TRUE(paginas.back().contains("TOTALS")) << paginas.back().toStdString();
    EXPECT_FALSE(paginas.front().contains("TOTALS"));
    EXPECT_TRUE(ps.contains("production-sheet-INY-07")) << "the job's name";
}

TEST_F(WindowsPrintouts, TheWorkOrderPrintsOnOnePageWithTheMouldsNumber) {
    Molde tapa(QStringLiteral("TA0003"), QStringLiteral("Inhaler cap"), QStringLiteral("417"), QStringLiteral("On machine"),
               QStringLiteral("ana"));
    const QByteArray ps = imprimir("work-order.ps", [&] { return imprimirOrdenMaquina(enUso(), tapa); });
    ASSERT_TRUE(ps.startsWith("%!PS-Adobe")) << ps.left(200).constData();
    const QStringList paginas = shownTexts(ps);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains("INJECTION WORK ORDER")) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains("MOLD #417")) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains("1250")) << paginas[0].toStdString();
    EXPECT_TRUE(ps.contains("\n%%Orientation: Portrait"));
    EXPECT_TRUE(ps.contains("work-order-INY-07")) << "the job's name";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's window, which the system's dialog belongs to: without one, Windows gives a
    // second dialog in the process no owner and it never shows.
    QWidget ventana;
    ventana.resize(640, 400);
    ventana.show();
    ventana.activateWindow();
    QApplication::processEvents();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
