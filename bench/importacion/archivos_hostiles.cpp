// archivos_hostiles <folder> [database]: writes the files the look through the app tries (gui.sh):
// CSV files and workbooks at and past the import's limits, and pictures that are none; with a
// database file, also a company "grande" there as another computer would leave it: materials whose texts
// hold 10 MB each, 200 MB of text in all, for the backup and the dryer label.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cmath>
#include <functional>

#include "archivos_hostiles.h"
#include "core/nube_interno.h"
#include "docstore/docstore.h"

using namespace prueba::hostiles;

namespace {

// Ends the program with status 1 on a failed open or a short write, so a run does not go on with a
// file left out.
void escribir(const QDir& dir, const QString& nombre, const QByteArray& bytes) {
    QFile f(dir.filePath(nombre));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
    std::printf("%-34s %10.1f KB\n", qPrintable(nombre), bytes.size() / 1024.0);
}

// Row 38 is "MATERIAL 38,G-1,": the grades repeat every 37 rows, and Notes stays empty unless
// relleno is given. The header is not counted in n.
QByteArray filasDe(int n, const QByteArray& relleno = {}) {
    QByteArray out = "Name,Grade,Notes\n";
    for (int i = 0; i < n; ++i) out += "MATERIAL " + QByteArray::number(i) + ",G-" + QByteArray::number(i % 37) + "," + relleno + "\n";
    return out;
}

// Runs the event loop between the checks, so work that finishes through posted events can make
// listo() true. It returns only once listo() holds.
bool hasta(const std::function<bool()>& listo) {
    while (!listo()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: archivos_hostiles <folder> [database]\n");
        return 2;
    }
    QDir dir(args[0]);
    // Creates the folder itself, parents included; one already there is accepted.
    dir.mkpath(QStringLiteral("."));
    const QByteArray diezMb(10'000'000, 'n');
    escribir(dir, "01_million_rows.csv", filasDe(1'000'000));
    escribir(dir, "02_200000_rows.csv", filasDe(200'000));
    escribir(dir, "03_shared_string_90MiB.xlsx", compartidaUsada(90 * kMiB, 2000));
    escribir(dir, "04_cell_of_20MB.csv", "Name,Notes\nABS," + QByteArray(20'000'000, 'x') + "\n");
    escribir(dir, "05_note_of_63MB.csv", "Name,Notes\nABS," + QByteArray(63'000'000, 'x') + "\n");
    // The quote after the header is never closed, so by CSV quoting the commas and line breaks
    // after it belong to one field as long as the rest of the file.
    escribir(dir, "06_open_quote_50MB.csv", "Name,Grade\n\"A,B\nx,y" + QByteArray(50'000'000, 'z'));
    escribir(dir, "07_open_quote_19MB.csv", "Name,Grade\n\"A,B\nx,y" + QByteArray(19 * 1024 * 1024, 'z'));
    escribir(dir, "08_sheet_of_99MiB.xlsx", hojaDeclarada(99 * kMiB));
    escribir(dir, "09_nested_2M.xlsx", anidado(2'000'000));
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop: 11 bytes of header and 11 of row.
    escribir(dir, "10_nul.csv", QByteArray("Name,Grade\nAB\0CD,NUL\x01\n", 22));
    // From here on come pairs at a limit and one past it. The sizes follow the constants, while
    // the numbers in the cell files' names are fixed text.
    escribir(dir, "11_at_the_size_limit.csv", csvDe(kMaxBytesImportacion));
    escribir(dir, "12_one_byte_past.csv", csvDe(kMaxBytesImportacion + 1));
    escribir(dir, "13_cell_of_32767.csv", "Name,Notes\nLONG NOTE," + QByteArray(kMaxCaracteresCelda, 'x') + "\n");
    escribir(dir, "14_cell_of_32768.csv", "Name,Notes\nLONGER NOTE," + QByteArray(kMaxCaracteresCelda + 1, 'x') + "\n");
    escribir(dir, "15_sheet_at_its_limit.xlsx", libroDeHoja(kMaxParteLibro));
    escribir(dir, "16_sheet_one_byte_past.xlsx", libroDeHoja(kMaxParteLibro + 1));
    escribir(dir, "17_nested_to_the_limit.xlsx", anidado(kMaxAnidamientoLibro - 5));
    escribir(dir, "18_nested_one_past.xlsx", anidado(kMaxAnidamientoLibro - 4));
    escribir(dir, "19_not_a_picture.png", "plain text, no picture");
    escribir(dir, "20_empty.png", {});
    {
        // One bit per pixel: 2,500 bytes a line, 50 MB in memory, against 1.6 GB at 32 bits. The
        // uniform fill lets the PNG shrink to a small file.
        QImage enorme(20000, 20000, QImage::Format_Mono);
        enorme.fill(0);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        enorme.save(&b, "PNG");
        escribir(dir, "21_20000x20000.png", png);
    }

    if (args.size() > 1) {
        docstore::Settings s;
        s.backend = QStringLiteral("sqlite");
        s.sqlitePath = args[1];
        auto db = docstore::open(s);
        const auto c = db->collection(QStringLiteral("empresas/grande/materiales"));
        QString diez;
        for (int i = 0; diez.size() < 10'000'000; ++i) diez += QStringLiteral("PART%1 ").arg(i);
        // One material whose texts are 10 MB each, and 19 whose notes are: 200 MB of text.
        for (int i = 0; i < 20; ++i) {
            // GR0000 gets the long text as its name, grade, batch, location and note, and NaN as
            // its third argument; the others have a short name and 100.
            MaterialAlmacen m(QStringLiteral("GR%1").arg(i, 4, 10, QLatin1Char('0')), i == 0 ? diez : QStringLiteral("GRANDE %1").arg(i),
                              i == 0 ? std::nan("") : 100, QStringLiteral("2026-01-01"));
            m.nota = diez;
            if (i == 0) m.grado = m.lote = m.ubicacion = diez;
            m.tempSecado = 180;
            // One commit per material, waited for before the next one is built, so at most one of
            // these documents is on its way at a time.
            auto w = db->batch().set(c.document(m.codigo), Nube::_matMap(m)).commit();
            auto t = w.wait();
            hasta([&] { return t.isReady(); });
        }
        std::printf("company \"grande\" in %s: 20 materials of 10 MB texts\n", qPrintable(args[1]));
    }
    return 0;
}
