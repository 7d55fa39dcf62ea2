/*
 * Writes materials, movements and machines as three CSV sections in one text. Both textoRespaldo
 * overloads end in escribirRespaldo, which reserves room, then builds each row through a Linea
 * that places the commas and quotes. The overload for copied data can run away from the lists,
 * reporting its progress and looking for a cancel through AvanceRespaldo. Movement times go
 * through one FechasRespaldo, which keeps the last zone offset between calls, so an instance has
 * state and should not be shared between threads.
 */
#include "inventory/reglas/respaldo.h"

#include "core/formato.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

bool pareceFormula(const QString& t) {
    if (t.isEmpty()) return false;
    switch (t.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

// The quoted form, written straight into the text.
void escribirTexto(QString& out, const QString& t) {
    // The apostrophe goes inside the opening quote, so it becomes part of the field's content.
    out += QLatin1Char('"');
    if (pareceFormula(t)) out += QLatin1Char('\'');
    qsizetype desde = 0;
    // Copies in runs that end just after a quote, then adds a second quote: a"b is written as
    // "a""b". A text without quotes is copied in one piece after the loop.
    for (qsizetype i = t.indexOf(QLatin1Char('"')); i >= 0; i = t.indexOf(QLatin1Char('"'), i + 1)) {
        out += QStringView(t).mid(desde, i + 1 - desde);
        out += QLatin1Char('"');
        desde = i + 1;
    }
    out += QStringView(t).mid(desde);
    out += QLatin1Char('"');
}

constexpr std::int64_t kTramoMs = 30 * 60 * 1000;

// Division rounded down, where C++ rounds toward zero: -1 / 1800000 gives 0, but the half hour
// just before 1970 has to be -1. Times before the epoch depend on this.
std::int64_t pisoDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 to the civil date.
void civil(std::int64_t dias, int& y, int& m, int& d) {
    // Counts from 0000-03-01, so that the leap day falls at the end of the year, in cycles of 400
    // years or 146097 days. For day 0 the sum is 719468: era 4, day 135080 of the cycle, year 369
    // and day 306 of it, then mp 10, which gives 1 January. January and February belong to the
    // next calendar year, hence 369 + 1600 + 1 = 1970.
    dias += 719468;
    const std::int64_t era = pisoDiv(dias, 146097);
    const std::int64_t doe = dias - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// One CSV row, appended directly to the caller's text, which must outlive it. The first field gets
// no comma, and nothing resets that after fin, so each record needs a new Linea.
class Linea {
public:
    explicit Linea(QString& out) : out_(out) {}
    Linea& texto(const QString& t) {
        sep();
        escribirTexto(out_, t);
        return *this;
    }
    // A number that is not finite would read as text or as nothing useful: left empty.
    Linea& numero(double v) {
        sep();
        if (std::isfinite(v)) out_ += fmtNum(v);
        return *this;
    }
    // A missing value still writes its separator; without it the later columns would shift left.
    Linea& opcional(std::optional<double> v) {
        if (v) return numero(*v);
        sep();
        return *this;
    }
    // Neither quotes nor escapes, so the text passed must hold no comma, quote or line break.
    Linea& crudo(const QString& t) {
        sep();
        out_ += t;
        return *this;
    }
    void fin() { out_ += QLatin1Char('\n'); }

private:
    void sep() {
        if (!primero_) out_ += QLatin1Char(',');
        primero_ = false;
    }
    QString& out_;
    bool primero_ = true;
};

}  // namespace

QString campoTextoRespaldo(const QString& texto) {
    QString s;
    escribirTexto(s, texto);
    return s;
}

QString FechasRespaldo::operator()(const FechaHora& f) {
    if (!f.isValid()) return {};
    const std::int64_t ms = f.msDesdeEpoch();
    int desfase = 0;
    if (!f.utc) {
        const std::int64_t tramo = pisoDiv(ms, kTramoMs);
        // The starting value of tramo_ matches no real half hour, so the first call with a local
        // time looks the offset up.
        if (tramo != tramo_) {
            // Both ends of the half hour agree, or the zone changes inside it.
            tramo_ = tramo;
            const int a = QDateTime::fromMSecsSinceEpoch(tramo * kTramoMs, Qt::LocalTime).offsetFromUtc();
            const int b = QDateTime::fromMSecsSinceEpoch((tramo + 1) * kTramoMs - 1, Qt::LocalTime).offsetFromUtc();
            estable_ = a == b;
            desfase_ = a;
        }
        // When the offset changes within the half hour, one cached value cannot fit all its times,
        // so each goes the slower way.
        if (!estable_) return fmtFechaHora(f.t());
        desfase = desfase_;
    }
    // The offset is in seconds and the time in milliseconds. After the sum, plain UTC arithmetic
    // gives the local date and hour.
    const std::int64_t local = ms + std::int64_t(desfase) * 1000;
    int y, mo, d;
    civil(pisoDiv(local, 86'400'000), y, mo, d);
    if (y < 1 || y > 9999) return fmtFechaHora(f.t());
    // Subtracting the rounded-down day leaves 0 to 86399999 ms, also before 1970.
    const std::int64_t enDia = local - pisoDiv(local, 86'400'000) * 86'400'000;
    const int h = int(enDia / 3'600'000);
    const int mi = int(enDia / 60'000 % 60);
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 becomes 01 PM.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d %s", y, mo, d, h12, mi, h < 12 ? "AM" : "PM");
    return QString::fromLatin1(buf, n);
}

namespace {

// The two overloads let the same templates read lists of shared pointers and lists of plain
// records.
template <class T>
const T& registro(const std::shared_ptr<T>& r) {
    return *r;
}
template <class T>
const T& registro(const T& r) {
    return r;
}

// Every text's characters and a margin for quotes and numbers: room reserved once, so that the
// text of hundreds of megabytes is not copied as it grows.
template <class Mats, class Movs, class Maqs>
qsizetype estimado(const Mats& materiales, const Movs& movimientos, const Maqs& maquinas) {
    // An estimate is enough: the text still grows if doubled quotes take it past the reserved
    // size.
    qsizetype n = 512;
    for (const auto& p : materiales) {
        const MaterialAlmacen& m = registro(p);
        n += m.codigo.size() + m.nombre.size() + m.grado.size() + m.lote.size() + m.categoria.size() + m.proveedor.size() +
             m.presentacion.size() + m.color.size() + m.ubicacion.size() + m.fecha.size() + m.nota.size() + 14 * 4 + 3 * 24;
    }
    for (const auto& p : movimientos) {
        const Movimiento& m = registro(p);
        n += 20 + m.codigo.size() + m.material.size() + m.tipo.size() + m.usuario.size() + m.maquina.size() +
             m.destino.size() + m.orden.size() + m.moldeCodigo.size() + m.maquinaModelo.size() + m.nota.size() + 14 * 4 +
             3 * 24;
    }
    for (const auto& p : maquinas) {
        const Maquina& m = registro(p);
        n += m.nombre.size() + m.marca.size() + m.modelo.size() + m.numeroSerie.size() + m.usoOrden.size() +
             m.usoMoldeCodigo.size() + m.usoMaterial.size() + m.notas.size() + 11 * 4 + 3 * 24;
    }
    return n;
}

// How often the writing tells its progress and looks at a cancel.
constexpr qint64 kCadaRegistros = 256;

template <class Mats, class Movs, class Maqs>
QString escribirRespaldo(const Mats& materiales, const Movs& movimientos, const Maqs& maquinas, AvanceRespaldo* avance) {
    QString out;
    out.reserve(estimado(materiales, movimientos, maquinas));
    qint64 hechos = 0;
    // False when the text is no longer wanted.
    auto contar = [&]() {
        // Without avance nothing is counted. With it, the counter runs on through all three
        // sections and only multiples of 256 go further: for 300 records, progress and cancel are
        // handled at 256, and the end of the function stores 300.
        if (!avance || ++hechos % kCadaRegistros) return true;
        avance->hechos = hechos;
        // Relaxed order is enough because the flag only asks for a stop and no other data is read
        // on the strength of it.
        return !avance->cancelar.load(std::memory_order_relaxed);
    };
    out += QLatin1String("CODE,NAME,GRADE,BATCH,CATEGORY,SUPPLIER,PRESENTATION,COLOR,LOCATION,STOCK (lb),"
                         "MIN STOCK (lb),DRYING TEMP (F),ENTRY DATE,NOTES\n");
    for (const auto& p : materiales) {
        const MaterialAlmacen& m = registro(p);
        Linea l(out);
        l.texto(m.codigo).texto(m.nombre).texto(m.grado).texto(m.lote).texto(m.categoria);
        l.texto(m.proveedor).texto(m.presentacion).texto(m.color).texto(m.ubicacion);
        l.numero(m.cantidad).numero(m.stockMinimo).opcional(m.tempSecado).texto(m.fecha).texto(m.nota);
        l.fin();
        if (!contar()) return {};
    }

    out += QLatin1String("\nDATE/TIME,CODE,MATERIAL,TYPE,QTY (lb),USER,MACHINE,TRANSFERRED TO,ORDER,"
                         "ORDER REQUIRES (lb),MOLD,MACHINE MODEL,MACHINE CAPACITY (t),NOTES\n");
    // Kept for the whole section, so that neighbouring movements in the same half hour share one
    // lookup.
    FechasRespaldo fecha;
    for (const auto& p : movimientos) {
        const Movimiento& m = registro(p);
        Linea l(out);
        l.texto(fecha(m.fechaHora)).texto(m.codigo).texto(m.material).texto(m.tipo);
        l.numero(m.cantidad).texto(m.usuario).texto(m.maquina).texto(m.destino).texto(m.orden);
        l.opcional(m.ordenRequiere).texto(m.moldeCodigo).texto(m.maquinaModelo);
        // A capacity of 0 or less is written as an empty cell rather than as a number.
        l.opcional(m.maquinaCapacidad > 0 ? std::optional<double>(m.maquinaCapacidad) : std::nullopt);
        l.texto(m.nota);
        l.fin();
        if (!contar()) return {};
    }

    out += QLatin1String("\nMACHINES\nNAME,BRAND,MODEL,CAPACITY (t),YEAR,SERIAL,STATUS,ORDER,MOLD,RUNNING,NOTES\n");
    for (const auto& p : maquinas) {
        const Maquina& m = registro(p);
        Linea l(out);
        l.texto(m.nombre).texto(m.marca).texto(m.modelo);
        l.opcional(m.capacidadToneladas > 0 ? std::optional<double>(m.capacidadToneladas) : std::nullopt);
        // The year is written as bare digits, and as an empty cell when it is not above 0.
        l.crudo(m.anio > 0 ? QString::number(m.anio) : QString());
        l.texto(m.numeroSerie);
        l.crudo(m.enUso ? QStringLiteral("In use") : QStringLiteral("Available"));
        l.texto(m.usoOrden).texto(m.usoMoldeCodigo).texto(m.usoMaterial).texto(m.notas);
        l.fin();
        if (!contar()) return {};
    }
    if (avance) avance->hechos = hechos;
    return out;
}

}  // namespace

QString textoRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                      const ListaMaquinas& maquinas) {
    return escribirRespaldo(materiales, movimientos, maquinas, nullptr);
}

// Dereferences each pointer, so the lists must hold no null. Later changes to the listed records
// do not reach the copy.
DatosRespaldo datosRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                            const ListaMaquinas& maquinas) {
    DatosRespaldo d;
    d.materiales.reserve(materiales.size());
    for (const auto& m : materiales) d.materiales << *m;
    d.movimientos.reserve(movimientos.size());
    for (const auto& m : movimientos) d.movimientos << *m;
    d.maquinas.reserve(maquinas.size());
    for (const auto& m : maquinas) d.maquinas << *m;
    return d;
}

// avance may be null; otherwise it has to live until this returns. A cancel set after the last
// check still yields the full text.
QString textoRespaldo(const DatosRespaldo& datos, AvanceRespaldo* avance) {
    return escribirRespaldo(datos.materiales, datos.movimientos, datos.maquinas, avance);
}
