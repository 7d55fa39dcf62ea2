/*
 * Checks a company identifier and turns the first problem found into a text in the current
 * language. problemaDe serves both public tests, but validarEmpresaId trims the typed text first
 * while empresaIdUtilizable judges the stored one as it stands. Only a text is returned, so
 * trimming the value before storing it is left to the caller.
 */
#include "core/reglas/primer_uso.h"

#include "core/textos.h"

namespace {

// The database's limit on a document's name.
constexpr qsizetype kMaxBytes = 1500;

enum class Problema { Ninguno, Vacio, Barra, Punto, Unicode, Largo };

// The first problem found wins. Surrogates are checked before the length because toUtf8 replaces a
// lone one instead of reporting it.
Problema problemaDe(const QString& id) {
    if (id.isEmpty()) return Problema::Vacio;
    if (id.contains(QLatin1Char('/'))) return Problema::Barra;
    if (id == QLatin1String(".") || id == QLatin1String("..")) return Problema::Punto;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        // A proper pair is one character, so both halves are stepped over; a half without its
        // partner reaches the test below.
        if (c.isHighSurrogate() && i + 1 < id.size() && id.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return Problema::Unicode;
    }
    // Bytes count, not characters: 750 "ñ" take 1500 bytes and pass, 751 take 1502 and fail.
    if (id.toUtf8().size() > kMaxBytes) return Problema::Largo;
    return Problema::Ninguno;
}

struct Texto {
    const char* en;
    const char* es;
};

Texto textoDe(Problema p) {
    switch (p) {
    case Problema::Ninguno: break;
    case Problema::Vacio: return {"Enter the company identifier", "Escribe el identificador de la empresa"};
    case Problema::Barra:
        return {"The company identifier cannot contain \"/\"", "El identificador de la empresa no puede contener \"/\""};
    case Problema::Punto:
        return {"The company identifier cannot be \".\" or \"..\"", "El identificador de la empresa no puede ser \".\" ni \"..\""};
    case Problema::Unicode:
        return {"The company identifier holds a character that cannot be stored",
                "El identificador de la empresa tiene un carácter que no se puede guardar"};
    case Problema::Largo:
        return {"The company identifier is too long (at most 1,500 bytes)",
                "El identificador de la empresa es demasiado largo (1500 bytes como máximo)"};
    }
    return {"", ""};
}

}  // namespace

QString validarEmpresaId(const QString& identificador) {
    const Problema p = problemaDe(identificador.trimmed());
    if (p == Problema::Ninguno) return {};
    const Texto t = textoDe(p);
    return ::tr(QString::fromUtf8(t.en), QString::fromUtf8(t.es));
}

QStringList textosErrorEmpresaId() {
    QStringList l;
    // A new Problema must be added here as well as in textoDe, or the screen keeps no room for its
    // text.
    for (Problema p : {Problema::Vacio, Problema::Barra, Problema::Punto, Problema::Unicode, Problema::Largo})
        l << QString::fromUtf8(textoDe(p).en) << QString::fromUtf8(textoDe(p).es);
    return l;
}

bool empresaIdUtilizable(const QString& guardado) { return problemaDe(guardado) == Problema::Ninguno; }
