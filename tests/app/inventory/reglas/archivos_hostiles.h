#pragma once
// Files made to hurt the import, as the tests and the look through the app build them: CSV
// files at and past the limits, and workbooks whose parts unpack past theirs.
#include "inventory/reglas/importacion.h"
#include "paquete.h"

#include <QByteArray>

namespace prueba::hostiles {

using prueba::Partes;

inline constexpr qint64 kMiB = 1024 * 1024;

// A CSV of exactly `bytes` bytes: a header and rows of materials, the last row padded out.
inline QByteArray csvDe(qint64 bytes) {
    QByteArray out = "Name,Grade,Notes\n";
    out.reserve(bytes);
    for (int i = 0; out.size() + 80 < bytes; ++i)
        out += "MATERIAL " + QByteArray::number(i) + ",G-" + QByteArray::number(i % 37) +
               ",kept dry and sealed in its bag until it is used\n";
    out += "LAST,X,";
    out += QByteArray(bytes - out.size() - 1, 'n');
    out += '\n';
    return out;
}

inline QByteArray filasCsv(qint64 n) {
    QByteArray out = "Name\n";
    out.reserve(n * 2 + 8);
    for (qint64 i = 1; i < n; ++i) out += "a\n";
    return out;
}

inline QByteArray columnasCsv(int n) {
    QByteArray fila = "Name";
    for (int i = 1; i < n; ++i) fila += ",x";
    return fila + "\nABS\n";
}

// A workbook whose sheet holds these rows and whose shared strings are these, written as given.
inline QByteArray libro(const QByteArray& filas, const QByteArray& compartidas = {}) {
    Partes p = prueba::libroSimple(QString(), compartidas.isEmpty() ? QString() : QStringLiteral("<si/>"));
    p[3].second = "<worksheet xmlns=\"" + QByteArray(prueba::kNsMain) + "\"><sheetData>" + filas + "</sheetData></worksheet>";
    if (!compartidas.isEmpty()) p[4].second = "<sst xmlns=\"" + QByteArray(prueba::kNsMain) + "\">" + compartidas + "</sst>";
    return prueba::zip(p);
}

inline const QByteArray kEncabezado = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>";

// A sheet part of exactly `bytes` bytes: the header, one material, blanks.
inline QByteArray libroDeHoja(qint64 bytes) {
    const QByteArray antes = "<worksheet xmlns=\"" + QByteArray(prueba::kNsMain) + "\"><sheetData>" + kEncabezado +
                             "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>ABS</t></is></c></row>";
    const QByteArray despues = "</sheetData></worksheet>";
    Partes p = prueba::libroSimple(QString());
    p[3].second = antes + QByteArray(bytes - antes.size() - despues.size(), ' ') + despues;
    return prueba::zip(p);
}

// The shared strings part at `bytes` and a sheet at the part limit: together past every part's total or not.
inline QByteArray libroDeTotal(qint64 compartidas) {
    const QByteArray antes = "<sst xmlns=\"" + QByteArray(prueba::kNsMain) + "\"><si><t>ABS</t></si>";
    const QByteArray despues = "</sst>";
    Partes p = prueba::libroSimple(QString(), QStringLiteral("<si/>"));
    const QByteArray hojaAntes = "<worksheet xmlns=\"" + QByteArray(prueba::kNsMain) + "\"><sheetData>" + kEncabezado +
                                 "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>";
    const QByteArray hojaDespues = "</sheetData></worksheet>";
    p[3].second = hojaAntes + QByteArray(kMaxParteLibro - hojaAntes.size() - hojaDespues.size(), ' ') + hojaDespues;
    p[4].second = antes + QByteArray(compartidas - antes.size() - despues.size(), ' ') + despues;
    return prueba::zip(p);
}

inline QByteArray anidado(int niveles) {
    // worksheet, sheetData, row, c, is: five levels around the nesting.
    QByteArray abre, cierra;
    for (int i = 0; i < niveles; ++i) {
        abre += "<e>";
        cierra += "</e>";
    }
    return libro(kEncabezado + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>ABS</t>" + abre + cierra + "</is></c></row>");
}

inline QByteArray compartidaUsada(qint64 largo, int filas) {
    QByteArray hoja = kEncabezado;
    for (int r = 2; r <= filas + 1; ++r)
        hoja += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c></row>";
    return libro(hoja, "<si><t>" + QByteArray(largo, 'A') + "</t></si>");
}

inline QByteArray compartidas(qint64 n) {
    QByteArray s = "<si><t>ABS</t></si>";
    s.reserve(n * 5 + 32);
    for (qint64 i = 1; i < n; ++i) s += "<si/>";
    return libro(kEncabezado + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>", s);
}

inline QByteArray hojaDeclarada(qint64 bytes) {
    // A sheet of 99 MiB of blanks: its directory says so, and the archive is small.
    const QByteArray antes = "<worksheet xmlns=\"" + QByteArray(prueba::kNsMain) + "\"><sheetData>" + kEncabezado;
    Partes p = prueba::libroSimple(QString());
    p[3].second = antes + QByteArray(bytes, ' ') + "</sheetData></worksheet>";
    return prueba::zip(p);
}

}  // namespace prueba::hostiles
