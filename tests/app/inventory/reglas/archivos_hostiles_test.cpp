// Files made to hurt the import, each limit just under and just over: the message each one gets
// from reading it as the import does, and the most memory that reading it took.
#include "inventory/reglas/importacion.h"

#include "archivos_hostiles.h"
#include "core/textos.h"
#include "pico_memoria.h"

#include <gtest/gtest.h>

namespace {

// What the import says of a file, as its flow does: the reading's refusal, or the plan's message.
QString mensajeDe(const QString& nombre, const QByteArray& bytes) {
    const LecturaImport l = leerArchivoImport(nombre, bytes);
    if (l.fallo != LecturaImport::Fallo::Ninguno) {
        const QString m = mensajeLectura(l);
        // A refusal may come without a text of its own; it then gets the message of a plan that
        // found no rows, so the caller still has something to compare.
        if (!m.isEmpty()) return m;
        ResultadoImportacion sinFilas;
        sinFilas.fallo = ResultadoImportacion::Fallo::SinFilas;
        return mensajeImportacion(sinFilas);
    }
    // The second argument is empty and the date and name are fixed, so the message depends on the
    // file alone.
    return mensajeImportacion(planImportacion(l.tabla, {}, QStringLiteral("2026-03-07"), QStringLiteral("ana")));
}

QString importados(int n, int omitidos = 0) {
    return QStringLiteral("Imported %1 materials.\nSkipped %2 rows (duplicates or empty).").arg(n).arg(omitidos);
}

// The expected messages are spelled out here rather than fetched from the app, so a change of
// wording or of a limit shows up as a failure.
const QString kGrande = QStringLiteral("The file is too large to import (limit 20 MB).");
const QString kHoja = QStringLiteral(
    "The file has more than 1,048,576 rows or 16,384 columns, more than a sheet holds. Nothing was imported.");
const QString kLibroGrande = QStringLiteral(
    "The workbook is too large to import: unpacked, it holds more than can be read (64 MB a part, 128 MB in all).");
const QString kAnidado = QStringLiteral("The workbook cannot be read: its XML is nested more than 256 levels deep.");
const QString kIlegible = QStringLiteral("Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");

// Rows count from 1 with the header included: celdaLarga(2, "B") is the second column of the first
// data row.
QString celdaLarga(int fila, const char* columna) {
    return QStringLiteral("The cell at row %1, column %2 holds more than 32,767 characters, the most a cell holds. "
                          "Nothing was imported.")
        .arg(fila)
        .arg(QLatin1String(columna));
}

using namespace prueba::hostiles;

struct Caso {
    const char* que;
    QString nombre;
    // A function rather than the bytes, so a file is built when its turn comes and the large ones
    // are not all held at once.
    std::function<QByteArray()> bytes;
    QString mensaje;
    double maxMb;  // the most memory reading it may take
};

}  // namespace

TEST(ArchivosHostiles, EachLimitWithItsMessageAndItsMemory) {
    idiomaActual = QStringLiteral("en");
    const QByteArray celda = QByteArray(kMaxCaracteresCelda, 'x');
    // Built ahead of the list because its expected message is derived from it: one material for
    // each newline, less the header's.
    const QByteArray grande = csvDe(kMaxBytesImportacion);
    // Most limits come as a pair, at the limit and one past it. The row case at its limit has a
    // header and 1,048,575 rows reading "a": one is imported and 1,048,574 are skipped as
    // duplicates. The unterminated quote swallows the rest of its file, so 19 MiB become one cell
    // at row 2, column A. Nested elements start five levels down, so the limit less 5 just fits
    // and the limit less 4 does not.
    const QList<Caso> casos{
        {"CSV at the size limit", "big.csv", [&] { return grande; }, importados(int(grande.count('\n')) - 1), 400},
        {"CSV one byte over", "big.csv", [] { return csvDe(kMaxBytesImportacion + 1); }, kGrande, 40},
        {"a cell of 32,767 characters", "c.csv", [&] { return "Name,Notes\nABS," + celda + "\n"; }, importados(1), 40},
        {"a cell of 32,768", "c.csv", [&] { return "Name,Notes\nABS," + celda + "x\n"; }, celdaLarga(2, "B"), 40},
        {"an unterminated quote", "q.csv",
         [] { return "Name,Grade\n\"A,B\nx,y" + QByteArray(19 * kMiB, 'z'); }, celdaLarga(2, "A"), 120},
        {"NUL and other control characters", "n.csv", [] { return QByteArray("Name\nAB\0CD\x01\x7f\n", 13); },
         importados(1), 40},
        {"1,048,576 rows", "r.csv", [] { return filasCsv(kMaxFilasImportacion); }, importados(1, 1'048'574), 400},
        {"1,048,577 rows", "r.csv", [] { return filasCsv(kMaxFilasImportacion + 1); }, kHoja, 400},
        {"16,384 columns", "k.csv", [] { return columnasCsv(kMaxColumnasImportacion); }, importados(1), 40},
        {"16,385 columns", "k.csv", [] { return columnasCsv(kMaxColumnasImportacion + 1); }, kHoja, 40},
        {"a sheet part at its limit", "s.xlsx", [] { return libroDeHoja(kMaxParteLibro); }, importados(1), 200},
        {"a sheet part one byte past", "s.xlsx", [] { return libroDeHoja(kMaxParteLibro + 1); }, kLibroGrande, 40},
        {"all parts at their limit", "t.xlsx", [] { return libroDeTotal(kMaxLibroDescomprimido - kMaxParteLibro - 1200); },
         importados(1), 200},
        {"all parts one part past", "t.xlsx", [] { return libroDeTotal(kMaxParteLibro); }, kLibroGrande, 200},
        {"a 99 MiB sheet in a small workbook", "s.xlsx", [] { return hojaDeclarada(99 * kMiB); }, kLibroGrande, 40},
        {"a 90 MiB shared string", "h.xlsx", [] { return compartidaUsada(90 * kMiB, 2000); }, kLibroGrande, 40},
        {"a shared string of 32,767 used by 2,000 rows", "h.xlsx", [] { return compartidaUsada(kMaxCaracteresCelda, 2000); },
         importados(1, 1999), 40},
        {"a shared string of 32,768 used by 2,000 rows", "h.xlsx",
         [] { return compartidaUsada(kMaxCaracteresCelda + 1, 2000); }, celdaLarga(2, "A"), 40},
        {"2,000,000 shared strings", "m.xlsx", [] { return compartidas(kMaxTextosCompartidos); }, importados(1), 200},
        {"2,000,001 shared strings", "m.xlsx", [] { return compartidas(kMaxTextosCompartidos + 1); }, kLibroGrande, 200},
        {"XML nested to its limit", "x.xlsx", [] { return anidado(kMaxAnidamientoLibro - 5); }, importados(1), 40},
        {"XML nested one level past", "x.xlsx", [] { return anidado(kMaxAnidamientoLibro - 4); }, kAnidado, 40},
        {"2 million nested elements", "x.xlsx", [] { return anidado(2'000'000); }, kAnidado, 40},
        {"entities declared", "e.xlsx",
         [] {
             Partes p = prueba::libroSimple(QStringLiteral("<row><c t=\"inlineStr\"><is><t>&lol;</t></is></c></row>"));
             // The DOCTYPE goes before the root element, where XML requires it, and declares the
             // entity that the cell uses. The file must be refused, not imported with the entity
             // expanded.
             p[3].second = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY lol \"lol\">]>" + p[3].second;
             return prueba::zip(p);
         },
         kIlegible, 40},
    };
    for (const Caso& c : casos) {
        // Built outside the measured lambda, which holds just the reading and its message.
        const QByteArray bytes = c.bytes();
        const prueba::Medida m = prueba::enHijo([&] { return mensajeDe(c.nombre, bytes); });
        // Without a result from the measured run, neither its text nor its peak means anything, so
        // the test stops here, later cases included.
        ASSERT_TRUE(m.ok) << c.que;
        EXPECT_EQ(m.texto, c.mensaje) << c.que;
        // Where memory cannot be measured the message is still checked; only the ceiling is
        // skipped.
        if (prueba::memoriaMedible()) {
            EXPECT_LT(m.picoMb, c.maxMb) << c.que;
        }
        std::printf("  %-48s %8.1f KB file  %7.1f MB peak\n", c.que, bytes.size() / 1024.0, m.picoMb);
    }
}

TEST(ArchivosHostiles, ControlCharactersLeaveTheTexts) {
    // The length is given because the text holds a NUL, at which a plain C string would end. NUL
    // and escape are dropped, the tab stays, and the CR LF inside the quotes becomes a single LF.
    const LecturaImport l = leerArchivoImport(QStringLiteral("n.csv"), QByteArray("Name,Notes\nAB\0CD,\"a\tb\r\nc\x1b\"\n", 27));
    ASSERT_EQ(l.tabla.size(), 2);
    EXPECT_EQ(l.tabla[1], QStringList({"ABCD", "a\tb\nc"}));
    // Tests the edge of the upper control range: U+0085 and U+009F go, while U+00A0, the very next
    // character, stays.
    EXPECT_EQ(sinControles(QStringLiteral("x\u0085y\u009f\u00a0z")), QStringLiteral("xy\u00a0z"));
}
