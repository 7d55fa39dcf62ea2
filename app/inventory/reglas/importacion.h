#pragma once
// Materials from a spreadsheet: the file read as a table (CSV or the first sheet of a
// workbook), its header matched against the accepted names, each row made a new material
// unless it repeats one. Pure: the screen picks the file, adds the materials and saves them.
#include "core/listas.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace xlsx {
struct Cell;
}

// Rows of cell texts in file order; the first row is the header.
using TablaImport = QList<QStringList>;

// The CSV rules: CR LF and CR become LF; a double quote anywhere opens a quoted stretch,
// two inside give one, one closes it; comma and LF separate outside quotes. No trimming.
TablaImport _parseCsv(const QString& texto);
// The text after the last "." of the name, lower-cased; "" without one or when the only
// "." opens the name.
QString extensionImportacion(const QString& nombreArchivo);
// UTF-8 that holds no malformed byte; nullopt otherwise (nothing replaced).
std::optional<QString> textoUtf8Estricto(const QByteArray& bytes);
// A workbook cell as text; "" without a cell or a value.
QString _valorCelda(const xlsx::Cell* celda);
// The first sheet of the workbook in the bytes; empty when it cannot be read.
TablaImport _leerExcel(const QByteArray& bytes);
// The table of a chosen file by its extension; empty when the content cannot be read.
// Touches no list: it may run away from the UI thread.
TablaImport tablaDeArchivo(const QString& nombreArchivo, const QByteArray& bytes);

enum class CampoImport {
    Codigo,
    Nombre,
    Grado,
    Lote,
    Categoria,
    Proveedor,
    Presentacion,
    Color,
    Ubicacion,
    Cantidad,
    Nota,
    StockMinimo,
    TempSecado,
};
inline constexpr int kCamposImport = 13;
// For each field, the index of its column, or -1.
using MapaColumnas = std::array<qsizetype, kCamposImport>;

// Trimmed at both ends (a byte-order mark counts as white space) and lower-cased.
QString normalizarEncabezado(const QString& texto);
// Each field's aliases in their order; the first alias found among the headers wins, at
// the leftmost header equal to it.
MapaColumnas mapaColumnas(const QStringList& encabezado);

// Stock: every comma and blank removed first; unreadable or empty gives 0.
double leerCantidadImport(const QString& celda);
// Minimum stock: read as it stands; unreadable or empty gives 0.
double leerMinimoImport(const QString& celda);
// Drying temperature: unreadable or empty gives none.
std::optional<double> leerTemperaturaImport(const QString& celda);

struct ResultadoImportacion {
    enum class Fallo { Ninguno, SinFilas, SinColumnaNombre };
    Fallo fallo = Fallo::Ninguno;
    // The new materials in row order, each with its code.
    ListaMateriales nuevos;
    int importados = 0;
    int omitidos = 0;
};

// The rows of the table against the materials listed now (and those added by earlier rows).
// fecha is the entry date of every new material, creadoPor the user who imports.
ResultadoImportacion planImportacion(const TablaImport& tabla, const ListaMateriales& existentes,
                                     const QString& fecha, const QString& creadoPor);

// The messages of the import (English only).
QString mensajeImportacion(const ResultadoImportacion& r);
QString mensajeArchivoIlegible();
