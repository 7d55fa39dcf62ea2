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
#include <atomic>
#include <cstdint>
#include <optional>

namespace xlsx {
struct Cell;
}

// Rows of cell texts in file order; the first row is the header.
using TablaImport = QList<QStringList>;

// What the import reads at most, and why. Past any of them the file is refused with its message
// and nothing is imported.
// The file, held whole in memory while it is read: a plant's catalogue, even of 100,000 materials
// with long notes, is a fraction of it.
inline constexpr qint64 kMaxBytesImportacion = 20LL * 1024 * 1024;
// A cell's characters: the most a spreadsheet program's cell holds. A longer one is no catalogue
// (an unterminated quote runs to the end of the file).
inline constexpr int kMaxCaracteresCelda = 32'767;
// Rows and columns: the most a sheet holds, for CSV files as for workbooks.
inline constexpr int kMaxFilasImportacion = 1'048'576;
inline constexpr int kMaxColumnasImportacion = 16'384;
// A workbook's parts as they unpack (a few kilobytes of a zip can unpack to gigabytes): one part,
// and all of them; the sheet of 100,000 materials is about 40 MiB.
inline constexpr qint64 kMaxParteLibro = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxLibroDescomprimido = 128LL * 1024 * 1024;
// The workbook's shared strings, held while its sheet is read: their number and their characters.
inline constexpr qint64 kMaxTextosCompartidos = 2'000'000;
inline constexpr qint64 kMaxCaracteresCompartidos = 32LL * 1024 * 1024;
// Nesting of a workbook's XML: a sheet's is under ten, and the reader's memory grows with it.
inline constexpr int kMaxAnidamientoLibro = 256;

// How reading a file for the import ended.
struct LecturaImport {
    enum class Fallo {
        Ninguno,
        Grande,         // the file past kMaxBytesImportacion
        Ilegible,       // not UTF-8 in a CSV file, not a workbook, no sheet, damaged
        Descomprimido,  // a workbook that unpacks past its limits
        Hoja,           // rows or columns past a sheet's
        Celda,          // a cell past kMaxCaracteresCelda; fila and columna tell which
        Anidado,        // a workbook's XML nested past its limit
        Cancelada,
    };
    Fallo fallo = Fallo::Ninguno;
    TablaImport tabla;  // empty unless read
    qint64 fila = 0;    // from 1, as the file counts them
    int columna = 0;    // from 1
};

// Shared with the thread that reads: the user's cancel, and how far the reading is.
struct AvanceLectura {
    std::atomic<bool> cancelar{false};
    std::atomic<int> milesimas{0};  // of the file read
};

// The table of a chosen file: CSV when its extension says so (strict UTF-8), else the first
// sheet of a workbook; every limit above checked, control characters other than tab and line
// breaks removed from every cell. Touches no list: it runs away from the UI thread.
LecturaImport leerArchivoImport(const QString& nombreArchivo, const QByteArray& bytes, AvanceLectura* avance = nullptr);
// The same for a decoded CSV text.
LecturaImport _leerCsv(const QString& texto, AvanceLectura* avance = nullptr);
// The text without control characters but tab, LF and CR.
QString sinControles(QString texto);

// The CSV rules: CR LF and CR become LF; a double quote anywhere opens a quoted stretch,
// two inside give one, one closes it; comma and LF separate outside quotes. No trimming.
// Empty when a limit above refuses the text.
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
// leerArchivoImport's table; empty when the file is refused.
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
// The messages of the limits and of a cancel, in the user's language. A reading that ends well or
// finds unreadable content gives "" (the content's message is mensajeImportacion's).
QString mensajeLectura(const LecturaImport& l);
// The picked file is too large, or no regular file (a device, a pipe, a socket, a folder).
QString mensajeArchivoGrande();
QString mensajeNoEsArchivo();
// A cancel after some materials were written, which stay.
QString mensajeCancelada(int importados);
