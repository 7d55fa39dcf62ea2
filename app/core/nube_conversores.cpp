// Records to document maps and back. Other clients write the same documents, so reading
// accepts any value kind under any key and falls back to the key's default.
#include "core/nube_interno.h"

#include "core/numeros_documento.h"

#include <QSet>
#include <charconv>
#include <cmath>

using docstore::Map;
using docstore::Value;

namespace {

// The text form of a real: shortest digits, always with a fraction or an exponent.
QString textoDeReal(double v) {
    // These two come first because to_chars spells them "nan" and "inf", and a NaN fails both
    // range tests below, so it would take the fixed form and end as "nan.0".
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // 64 bytes are enough, so r.ec is not checked: the fixed form is used only from 1e-6 up to
    // 1e21, which gives at most 21 whole digits or about 25 characters with a fraction. Widening
    // that range for fixed could need hundreds of digits.
    char buf[64];
    const double a = std::fabs(v);
    // Zero is kept out of the small-number test, so it prints as "0.0". 1e20 is still written out
    // in full, 1e21 becomes "1e+21" and 0.0000005 becomes "5e-07".
    const bool cientifico = a != 0 && (a >= 1e21 || a < 1e-6);
    auto r = std::to_chars(buf, buf + sizeof buf, v, cientifico ? std::chars_format::scientific : std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    // A whole number in fixed form has no point: 5 comes out as "5" and is made "5.0", so its text
    // differs from that of the integer 5. The scientific form is left alone, as its exponent
    // already marks it as a real.
    if (!cientifico && !s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

// Reals are written as reals; a non-finite one is never written.
Value real(double v) { return Value(std::isfinite(v) ? v : 0.0); }
// Unlike real(), which turns a non-finite number into 0.0, this writes an empty value, so "no
// figure" stays distinct from zero and Lector::ro gives nullopt for it again.
Value realOpcional(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v)) return Value();
    return Value(*v);
}
// std::int64_t is long on some platforms and long long on others; the cast hands Value the same
// type on all of them.
Value entero(std::int64_t v) { return Value(static_cast<long long>(v)); }

// A short text that many records hold alike (a type, a user, a machine, a code, an order): one copy
// shared by all of them, as the text is held once (per reading thread) rather than once per record.
// Found by its stored bytes, so a text seen before is not made again.
constexpr qsizetype kCompartidoMax = 96;  // bytes; longer texts are seldom shared
// The limit counts bytes here. Empty and long texts bypass the table and get a QString of their
// own, so the result always has the right content and only the sharing varies.
QString compartido(const QByteArray& utf8) {
    if (utf8.isEmpty() || utf8.size() > kCompartidoMax) return QString::fromUtf8(utf8);
    // One table per thread needs no lock. The QStrings handed out may still travel to other
    // threads, as their reference count is atomic.
    thread_local QHash<QByteArray, QString> textos;
    const auto it = textos.constFind(utf8);
    if (it != textos.constEnd()) return *it;
    // A plant has a few thousand of them: a table grown past that holds texts few records share.
    if (textos.size() >= 50'000) textos.clear();
    // Clearing the table just before this only drops its own references: records already built
    // keep their texts, and later ones begin a new set of copies.
    return *textos.insert(utf8, QString::fromUtf8(utf8));
}
// The length here is in UTF-16 units, a cheap test before converting. A text of 60 accented
// letters passes it, but makes 120 bytes and is then turned away by the byte limit in the other
// overload. When the text is already in the table, the copy held there is returned and s is
// dropped.
QString compartido(const QString& s) { return s.isEmpty() || s.size() > kCompartidoMax ? s : compartido(s.toUtf8()); }

// Reads one document by key for the _xxxDe functions, each method turning the raw value into one
// kind with its fallback. It keeps only a reference to the source, so it must not outlive it; each
// reader makes one as a local.
struct Lector {
    const Nube::Fuente& d;
    // Returned by value, so t() and c() pass a temporary to _texto and pick the overload that can
    // take the string out instead of copying it.
    Value v(const QString& k) const { return d.valor(k); }
    QString t(const QString& k) const { return Nube::_texto(v(k)); }
    // A text many records share.
    QString c(const QString& k) const {
        // With a document behind the source, the lookup uses its stored bytes and makes no QString
        // for a text already in the table. A source made from a map has no document, as with the
        // nested records of an edit, and takes the slower way below.
        if (const auto* doc = d.documento())
            if (QByteArray b = doc->utf8(k); !b.isEmpty()) return compartido(b);
        return compartido(Nube::_texto(v(k)));  // absent, not a text, or a map
    }
    // The default replaces only a null or missing value. An empty text that is present stays
    // empty.
    QString t(const QString& k, const QString& siFalta) const { return Nube::_texto(v(k), siFalta); }
    // Missing, null and unreadable values all give 0, as they give 0.0 in r(). A field that must
    // tell "none" from zero needs ro() instead.
    std::int64_t i(const QString& k) const { return Nube::_numI(v(k)).value_or(0); }
    double r(const QString& k) const { return Nube::_numD(v(k)).value_or(0.0); }
    std::optional<double> ro(const QString& k) const { return Nube::_numD(v(k)); }
    bool f(const QString& k) const { return Nube::_flag(v(k)); }
    FechaHora fh(const QString& k) const { return Nube::_fecha(v(k)); }
};

}  // namespace

// A source wraps either a document or a map. The document is tried first, and m_ is used without a
// test, so one of the two must be set. A key absent from the map gives an empty Value, which the
// converters treat like a stored null.
Value Nube::Fuente::valor(const QString& clave) const {
    if (d_) return d_->get(clave);
    auto it = m_->constFind(clave);
    return it == m_->constEnd() ? Value() : *it;
}

// Gives a text for every kind, so no reader has to reject a value. The kind shows in the result:
// an integer 7 under "codigo" reads as "7", a real 7.0 as "7.0". Kinds not listed, such as a map,
// come out in their debug form, not as an empty text.
QString Nube::_texto(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::DeleteField: return {};
    case Value::Type::String: return v.toString();
    case Value::Type::Int: return QString::number(v.toInt());
    case Value::Type::Double: return textoDeReal(v.toDouble());
    case Value::Type::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return v.debugString();
    }
}

QString Nube::_texto(const Value& v, const QString& siFalta) { return v.isNull() ? siFalta : _texto(v); }

// For values about to expire, such as what Lector::v returns: a string may give up its buffer, so
// the caller must not use v afterwards. Other kinds go on to the const overload, which holds the
// conversion rules.
QString Nube::_texto(Value&& v) { return v.isString() ? std::move(v).toString() : _texto(std::as_const(v)); }

QString Nube::_texto(Value&& v, const QString& siFalta) { return v.isNull() ? siFalta : _texto(std::move(v)); }

// Null is tested first, as it would otherwise reach the parser as an empty text. Integers pass
// unchanged, reals go through truncarReal, and the rest is parsed from its text form, so a number
// stored as the string "12" can still be read. nullopt means no number was found, and the caller
// picks the default.
std::optional<std::int64_t> Nube::_numI(const Value& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isInt()) return v.toInt();
    if (v.isDouble()) return truncarReal(v.toDouble());
    return enteroDeDocumento(_texto(v));
}

// Integers count as numbers here, so a stored 5 reads as 5.0 without passing through text.
std::optional<double> Nube::_numD(const Value& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isNumber()) return v.toDouble();
    return realDeDocumento(_texto(v));
}

// Strict, unlike the text and number readers: only a stored boolean true counts. A 1, the string
// "true" or a missing key all read as false.
bool Nube::_flag(const Value& v) { return v.isBool() && v.toBool(); }

// A date that is missing or does not parse becomes the moment of reading, so the same document
// gives a different date on each read. The counter is the only trace of the substitution. Dates
// that must stay recognisably absent are read as plain text or through fechaHoraDeDocumento
// instead.
FechaHora Nube::_fecha(const Value& v) {
    if (auto f = fechaHoraDeDocumento(_texto(v))) return *f;
    ++_fechasPorDefecto;
    return FechaHora::ahora();
}

// The keys here must match those in _matDe letter by letter: a mismatch compiles and simply reads
// back as the default. docId is left out, since the reader receives it as a separate argument.
Map Nube::_matMap(const MaterialAlmacen& m) {
    return Map{
        {"codigo", m.codigo},
        {"nombre", m.nombre},
        {"grado", m.grado},
        {"lote", m.lote},
        {"categoria", m.categoria},
        {"proveedor", m.proveedor},
        {"presentacion", m.presentacion},
        {"color", m.color},
        {"ubicacion", m.ubicacion},
        {"cantidad", real(m.cantidad)},
        {"stockMinimo", real(m.stockMinimo)},
        {"tempSecado", realOpcional(m.tempSecado)},
        {"nota", m.nota},
        {"fecha", m.fecha},
        {"creadoPor", m.creadoPor},
    };
}

// fecha is taken as text, as the record holds it, so an odd or empty date survives reading and
// writing unchanged and never becomes the current time.
MaterialAlmacen Nube::_matDe(const Fuente& d, const QString& id) {
    const Lector l{d};
    MaterialAlmacen m(l.t(QStringLiteral("codigo")), l.t(QStringLiteral("nombre")), l.r(QStringLiteral("cantidad")), l.t(QStringLiteral("fecha")));
    m.grado = l.t(QStringLiteral("grado"));
    m.lote = l.t(QStringLiteral("lote"));
    m.categoria = l.t(QStringLiteral("categoria"));
    m.proveedor = l.t(QStringLiteral("proveedor"));
    m.presentacion = l.t(QStringLiteral("presentacion"));
    m.color = l.t(QStringLiteral("color"));
    m.ubicacion = l.t(QStringLiteral("ubicacion"));
    m.stockMinimo = l.r(QStringLiteral("stockMinimo"));
    // Kept optional: a missing or null value stays "no temperature" rather than turning into 0
    // degrees.
    m.tempSecado = l.ro(QStringLiteral("tempSecado"));
    m.nota = l.t(QStringLiteral("nota"));
    m.creadoPor = l.t(QStringLiteral("creadoPor"));
    m.docId = id;
    return m;
}

// fechaHora is a real date in the record and is written as local ISO text, the form _movDe parses
// back. A missing ordenRequiere is written as an empty value, whereas cantidad and
// maquinaCapacidad always hold a number.
Map Nube::_movMap(const Movimiento& m) {
    return Map{
        {"fechaHora", textoIsoLocal(m.fechaHora)},
        {"codigo", m.codigo},
        {"material", m.material},
        {"tipo", m.tipo},
        {"cantidad", real(m.cantidad)},
        {"usuario", m.usuario},
        {"maquina", m.maquina},
        {"destino", m.destino},
        {"orden", m.orden},
        {"ordenRequiere", realOpcional(m.ordenRequiere)},
        {"maquinaId", m.maquinaId},
        {"maquinaModelo", m.maquinaModelo},
        {"maquinaCapacidad", real(m.maquinaCapacidad)},
        {"moldeCodigo", m.moldeCodigo},
        {"nota", m.nota},
    };
}

// Fields that repeat from one movement to the next go through c(), so a long history holds one
// copy of each text; nota is free text and is read with t(). No document id is taken or kept here.
Movimiento Nube::_movDe(const Fuente& d) {
    const Lector l{d};
    Movimiento m;
    m.fechaHora = l.fh(QStringLiteral("fechaHora"));
    m.codigo = l.c(QStringLiteral("codigo"));
    m.material = l.c(QStringLiteral("material"));
    m.tipo = l.c(QStringLiteral("tipo"));
    m.cantidad = l.r(QStringLiteral("cantidad"));
    m.usuario = l.c(QStringLiteral("usuario"));
    m.maquina = l.c(QStringLiteral("maquina"));
    m.destino = l.c(QStringLiteral("destino"));
    m.orden = l.c(QStringLiteral("orden"));
    m.ordenRequiere = l.ro(QStringLiteral("ordenRequiere"));
    m.maquinaId = l.c(QStringLiteral("maquinaId"));
    m.maquinaModelo = l.c(QStringLiteral("maquinaModelo"));
    m.maquinaCapacidad = l.r(QStringLiteral("maquinaCapacidad"));
    m.moldeCodigo = l.c(QStringLiteral("moldeCodigo"));
    m.nota = l.t(QStringLiteral("nota"));
    return m;
}

Map Nube::_usuarioMap(const Usuario& u) {
    return Map{
        {"nombre", u.nombre},
        {"contrasena", u.contrasena},
        {"rol", u.rol},
        {"idioma", u.idioma},
        {"ultimaMaquina", u.ultimaMaquina},
    };
}

// The id comes first here and in _ordenDe, but second in the other readers that take one.
Usuario Nube::_usuarioDe(const QString& id, const Fuente& d) {
    const Lector l{d};
    // The defaults act only on absent or null fields: a document with id "u1" and no nombre gives
    // a user named "u1", while a nombre stored as "" stays empty.
    Usuario u(l.t(QStringLiteral("nombre"), id), l.t(QStringLiteral("contrasena")), l.t(QStringLiteral("rol"), RolUsuario::visor));
    u.idioma = l.t(QStringLiteral("idioma"), Idioma::en);
    u.ultimaMaquina = l.t(QStringLiteral("ultimaMaquina"));
    u.docId = id;
    return u;
}

// The machine's fixed data and its current state (use, pauses, wait, operator) share one flat
// document, so a new state field needs a line here and one in _maqDe, or it is lost on the next
// round trip.
Map Nube::_maqMap(const Maquina& m) {
    return Map{
        {"nombre", m.nombre},
        {"marca", m.marca},
        {"modelo", m.modelo},
        {"capacidadToneladas", real(m.capacidadToneladas)},
        {"anio", entero(m.anio)},
        {"numeroSerie", m.numeroSerie},
        {"notas", m.notas},
        {"creadoPor", m.creadoPor},
        {"enUso", m.enUso},
        {"usoOrden", m.usoOrden},
        {"usoMoldeCodigo", m.usoMoldeCodigo},
        {"usoMaterial", m.usoMaterial},
        {"usoMaterialCodigo", m.usoMaterialCodigo},
        {"usoNota", m.usoNota},
        {"usoDesde", m.usoDesde},
        {"usoManual", m.usoManual},
        {"usoParteNumero", m.usoParteNumero},
        {"usoParteNombre", m.usoParteNombre},
        {"usoCliente", m.usoCliente},
        {"usoPO", m.usoPO},
        {"usoLote", m.usoLote},
        {"usoPiezas", entero(m.usoPiezas)},
        {"usoCiclo", m.usoCiclo},
        {"usoCavidades", entero(m.usoCavidades)},
        {"usoDisparo", m.usoDisparo},
        {"usoRequerido", real(m.usoRequerido)},
        {"usoWorkCenter", m.usoWorkCenter},
        {"usoOrdenCompartida", m.usoOrdenCompartida},
        {"usoOrdenAutorizadaPor", m.usoOrdenAutorizadaPor},
        {"usoOrdenAutorizadaEn", m.usoOrdenAutorizadaEn},
        {"pausada", m.pausada},
        {"pausaCorta", m.pausaCorta},
        {"pausaCortaMotivo", m.pausaCortaMotivo},
        {"pausaCortaDesde", m.pausaCortaDesde},
        {"pausaMotivo", m.pausaMotivo},
        {"pausaDetalle", m.pausaDetalle},
        {"pausaDesde", m.pausaDesde},
        {"esperaMotivo", m.esperaMotivo},
        {"esperaNota", m.esperaNota},
        {"esperaDesde", m.esperaDesde},
        {"operadorActual", m.operadorActual},
        {"operadorDesde", m.operadorDesde},
        {"operadorAutorizado", m.operadorAutorizado},
        {"operadorAutorizadoPor", m.operadorAutorizadoPor},
        {"modoTrabajo", m.modoTrabajo},
    };
}

Maquina Nube::_maqDe(const Fuente& d, const QString& id) {
    const Lector l{d};
    // creadoPor goes before notas in this constructor, the reverse of the map's order. Both are
    // texts, so swapping them would compile and silently exchange the two.
    Maquina m(l.t(QStringLiteral("nombre")), l.t(QStringLiteral("marca")), l.t(QStringLiteral("modelo")), l.r(QStringLiteral("capacidadToneladas")), l.i(QStringLiteral("anio")), l.t(QStringLiteral("creadoPor")),
              l.t(QStringLiteral("notas")));
    m.numeroSerie = l.t(QStringLiteral("numeroSerie"));
    m.enUso = l.f(QStringLiteral("enUso"));
    m.usoOrden = l.t(QStringLiteral("usoOrden"));
    m.usoMoldeCodigo = l.t(QStringLiteral("usoMoldeCodigo"));
    m.usoMaterial = l.t(QStringLiteral("usoMaterial"));
    m.usoMaterialCodigo = l.t(QStringLiteral("usoMaterialCodigo"));
    m.usoNota = l.t(QStringLiteral("usoNota"));
    // This and the other moments in a machine are texts in the record, copied as they stand.
    // Reading them neither puts in the current time nor touches the default-date counter.
    m.usoDesde = l.t(QStringLiteral("usoDesde"));
    m.usoManual = l.f(QStringLiteral("usoManual"));
    m.usoParteNumero = l.t(QStringLiteral("usoParteNumero"));
    m.usoParteNombre = l.t(QStringLiteral("usoParteNombre"));
    m.usoCliente = l.t(QStringLiteral("usoCliente"));
    m.usoPO = l.t(QStringLiteral("usoPO"));
    m.usoLote = l.t(QStringLiteral("usoLote"));
    m.usoPiezas = l.i(QStringLiteral("usoPiezas"));
    // Held as text although it may be stored as a number: an integer 30 reads as "30", a real 30.5
    // as "30.5". usoDisparo works the same way.
    m.usoCiclo = l.t(QStringLiteral("usoCiclo"));
    m.usoCavidades = l.i(QStringLiteral("usoCavidades"));
    m.usoDisparo = l.t(QStringLiteral("usoDisparo"));
    m.usoRequerido = l.r(QStringLiteral("usoRequerido"));
    m.usoWorkCenter = l.t(QStringLiteral("usoWorkCenter"));
    m.usoOrdenCompartida = l.f(QStringLiteral("usoOrdenCompartida"));
    m.usoOrdenAutorizadaPor = l.t(QStringLiteral("usoOrdenAutorizadaPor"));
    m.usoOrdenAutorizadaEn = l.t(QStringLiteral("usoOrdenAutorizadaEn"));
    m.pausada = l.f(QStringLiteral("pausada"));
    m.pausaCorta = l.f(QStringLiteral("pausaCorta"));
    m.pausaCortaMotivo = l.t(QStringLiteral("pausaCortaMotivo"));
    m.pausaCortaDesde = l.t(QStringLiteral("pausaCortaDesde"));
    m.pausaMotivo = l.t(QStringLiteral("pausaMotivo"));
    m.pausaDetalle = l.t(QStringLiteral("pausaDetalle"));
    m.pausaDesde = l.t(QStringLiteral("pausaDesde"));
    m.esperaMotivo = l.t(QStringLiteral("esperaMotivo"));
    m.esperaNota = l.t(QStringLiteral("esperaNota"));
    m.esperaDesde = l.t(QStringLiteral("esperaDesde"));
    m.operadorActual = l.t(QStringLiteral("operadorActual"));
    m.operadorDesde = l.t(QStringLiteral("operadorDesde"));
    m.operadorAutorizado = l.t(QStringLiteral("operadorAutorizado"));
    m.operadorAutorizadoPor = l.t(QStringLiteral("operadorAutorizadoPor"));
    // Only the exact automatica text selects that mode; missing, empty or unknown values become
    // operador. An unknown mode is therefore not kept: writing the machine back stores operador.
    m.modoTrabajo = l.t(QStringLiteral("modoTrabajo")) == ModoTrabajo::automatica ? ModoTrabajo::automatica : ModoTrabajo::operador;
    m.docId = id;
    return m;
}

Map Nube::_moldeMap(const Molde& m) {
    return Map{
        {"codigo", m.codigo},
        {"nombre", m.nombre},
        {"numeroMolde", m.numeroMolde},
        {"cliente", m.cliente},
        {"maquina", m.maquina},
        {"cavidades", entero(m.cavidades)},
        {"rack", m.rack},
        {"posicion", m.posicion},
        {"estado", m.estado},
        {"notas", m.notas},
        {"creadoPor", m.creadoPor},
    };
}

Molde Nube::_moldeDe(const Fuente& d, const QString& id) {
    const Lector l{d};
    // A mould without estado counts as "In rack". The arguments are all texts, so their order is
    // not checked by the compiler.
    Molde m(l.t(QStringLiteral("codigo")), l.t(QStringLiteral("nombre")), l.t(QStringLiteral("numeroMolde")), l.t(QStringLiteral("estado"), QStringLiteral("In rack")), l.t(QStringLiteral("creadoPor")));
    m.cliente = l.t(QStringLiteral("cliente"));
    m.maquina = l.t(QStringLiteral("maquina"));
    m.cavidades = l.i(QStringLiteral("cavidades"));
    m.rack = l.t(QStringLiteral("rack"));
    m.posicion = l.t(QStringLiteral("posicion"));
    m.notas = l.t(QStringLiteral("notas"));
    m.docId = id;
    return m;
}

// The order's id is not among the keys, so whoever stores this map must keep the id apart;
// _ordenDe gets it back as an argument.
Map Nube::_ordenMap(const OrdenProduccion& o) {
    return Map{
        {"numeroOrden", o.numeroOrden},
        {"cliente", o.cliente},
        {"parteNumero", o.parteNumero},
        {"parteNombre", o.parteNombre},
        {"po", o.po},
        {"lote", o.lote},
        {"cantidadPiezas", entero(o.cantidadPiezas)},
        {"maquina", o.maquina},
        {"moldeCodigo", o.moldeCodigo},
        {"materialCodigo", o.materialCodigo},
        {"materialNombre", o.materialNombre},
        {"ciclo", o.ciclo},
        {"cavidades", entero(o.cavidades)},
        {"disparoGramos", real(o.disparoGramos)},
        {"requeridoLb", real(o.requeridoLb)},
        {"estado", o.estado},
        {"creadaPor", o.creadaPor},
        {"fechaCreacion", o.fechaCreacion},
        {"cargadaEn", o.cargadaEn},
        {"cargadaPor", o.cargadaPor},
        {"completadaEn", o.completadaEn},
        {"completadaPor", o.completadaPor},
        {"completadaMotivo", o.completadaMotivo},
        {"liberadaMotivo", o.liberadaMotivo},
        {"liberadaPor", o.liberadaPor},
        {"liberadaEn", o.liberadaEn},
    };
}

OrdenProduccion Nube::_ordenDe(const QString& id, const Fuente& d) {
    const Lector l{d};
    OrdenProduccion o;
    o.id = id;
    o.numeroOrden = l.t(QStringLiteral("numeroOrden"));
    o.cliente = l.c(QStringLiteral("cliente"));
    o.parteNumero = l.t(QStringLiteral("parteNumero"));
    o.parteNombre = l.t(QStringLiteral("parteNombre"));
    o.po = l.t(QStringLiteral("po"));
    o.lote = l.t(QStringLiteral("lote"));
    o.cantidadPiezas = l.i(QStringLiteral("cantidadPiezas"));
    o.maquina = l.c(QStringLiteral("maquina"));
    o.moldeCodigo = l.c(QStringLiteral("moldeCodigo"));
    o.materialCodigo = l.c(QStringLiteral("materialCodigo"));
    o.materialNombre = l.c(QStringLiteral("materialNombre"));
    o.ciclo = l.c(QStringLiteral("ciclo"));
    o.cavidades = l.i(QStringLiteral("cavidades"));
    o.disparoGramos = l.r(QStringLiteral("disparoGramos"));
    o.requeridoLb = l.r(QStringLiteral("requeridoLb"));
    // c() takes no default, so the default is applied first and the result shared afterwards.
    // Orders without estado thus all use one copy of "Pending" as well.
    o.estado = compartido(l.t(QStringLiteral("estado"), QStringLiteral("Pending")));
    o.creadaPor = l.c(QStringLiteral("creadaPor"));
    o.fechaCreacion = l.t(QStringLiteral("fechaCreacion"));
    o.cargadaEn = l.t(QStringLiteral("cargadaEn"));
    o.cargadaPor = l.c(QStringLiteral("cargadaPor"));
    o.completadaEn = l.t(QStringLiteral("completadaEn"));
    o.completadaPor = l.c(QStringLiteral("completadaPor"));
    o.completadaMotivo = l.t(QStringLiteral("completadaMotivo"));
    o.liberadaMotivo = l.t(QStringLiteral("liberadaMotivo"));
    o.liberadaPor = l.c(QStringLiteral("liberadaPor"));
    o.liberadaEn = l.t(QStringLiteral("liberadaEn"));
    return o;
}

// shots and cavidades are written as integers, but piezas and scrap as reals, so a fractional
// count is kept. An unset registradoEn is written as an empty text, not as a null.
Map Nube::_prodMap(const RegistroProduccion& r) {
    return Map{
        {"fechaHora", textoIsoLocal(r.fechaHora)},
        {"maquina", r.maquina},
        {"orden", r.orden},
        {"moldeCodigo", r.moldeCodigo},
        {"materialCodigo", r.materialCodigo},
        {"shots", entero(r.shots)},
        {"disparoGramos", real(r.disparoGramos)},
        {"cavidades", entero(r.cavidades)},
        {"piezas", real(r.piezas)},
        {"scrap", real(r.scrap)},
        {"consumidoLb", real(r.consumidoLb)},
        {"usuario", r.usuario},
        {"turno", r.turno},
        {"registradoEn", r.registradoEn ? textoIsoLocal(*r.registradoEn) : QString()},
        {"operador", r.operador},
        {"razonScrap", r.razonScrap},
        {"horaInicio", r.horaInicio},
        {"horaFin", r.horaFin},
    };
}

RegistroProduccion Nube::_prodDe(const Fuente& d, const QString& id) {
    const Lector l{d};
    RegistroProduccion r;
    r.fechaHora = l.fh(QStringLiteral("fechaHora"));
    r.maquina = l.c(QStringLiteral("maquina"));
    r.orden = l.c(QStringLiteral("orden"));
    r.moldeCodigo = l.c(QStringLiteral("moldeCodigo"));
    r.materialCodigo = l.c(QStringLiteral("materialCodigo"));
    r.shots = l.i(QStringLiteral("shots"));
    r.disparoGramos = l.r(QStringLiteral("disparoGramos"));
    r.cavidades = l.i(QStringLiteral("cavidades"));
    r.piezas = l.r(QStringLiteral("piezas"));
    r.scrap = l.r(QStringLiteral("scrap"));
    r.consumidoLb = l.r(QStringLiteral("consumidoLb"));
    r.usuario = l.c(QStringLiteral("usuario"));
    r.turno = l.c(QStringLiteral("turno"));
    // Not read with fh(): a missing moment must stay unset, not become the current time, and must
    // not raise the default-date counter. fechaHora above does both.
    r.registradoEn = fechaHoraDeDocumento(l.t(QStringLiteral("registradoEn")));
    r.operador = l.c(QStringLiteral("operador"));
    r.razonScrap = l.c(QStringLiteral("razonScrap"));
    r.horaInicio = l.c(QStringLiteral("horaInicio"));
    r.horaFin = l.c(QStringLiteral("horaFin"));
    r.docId = id;
    return r;
}

Map Nube::_edicionMap(const EdicionTurno& e) {
    // Stands in for an absent side of the edit, so the pointer is never followed when null and
    // both nested maps are always written with their full set of keys. Built once, on the first
    // call, and const, so later calls share it.
    static const RegistroProduccion vacio;
    return Map{
        {"docId", e.docId},
        {"maquina", e.maquina},
        {"orden", e.orden},
        {"editadoPor", e.editadoPor},
        {"editadoEn", textoIsoLocal(e.editadoEn)},
        {"antes", _prodMap(e.antes ? *e.antes : vacio)},
        {"despues", _prodMap(e.despues ? *e.despues : vacio)},
    };
}

EdicionTurno Nube::_edicionDe(const Fuente& d) {
    const Lector l{d};
    EdicionTurno e;
    // Must be read before the two nested records below, which receive this id: _prodMap does not
    // write docId, so the nested maps do not carry it.
    e.docId = l.t(QStringLiteral("docId"));
    e.maquina = l.t(QStringLiteral("maquina"));
    e.orden = l.t(QStringLiteral("orden"));
    e.editadoPor = l.t(QStringLiteral("editadoPor"));
    e.editadoEn = l.fh(QStringLiteral("editadoEn"));
    // A value that is not a map (another client's slip) reads as an empty one: a record of defaults.
    e.antes = std::make_shared<RegistroProduccion>(_prodDe(l.v(QStringLiteral("antes")).toMap(), e.docId));
    // The source made from the nested map is a temporary that lasts until the end of this
    // statement, which is enough because _prodDe returns its record by value. Both pointers are
    // set after reading, even when the document lacks the maps; such a default record carries the
    // time of reading as fechaHora and adds to the default-date counter.
    e.despues = std::make_shared<RegistroProduccion>(_prodDe(l.v(QStringLiteral("despues")).toMap(), e.docId));
    return e;
}

Map Nube::_eventoMap(const EventoOperador& e) {
    return Map{
        {"maquina", e.maquina},
        {"operador", e.operador},
        {"evento", e.evento},
        {"fechaHora", textoIsoLocal(e.fechaHora)},
        {"hechoPor", e.hechoPor},
    };
}

// Machines, operators and event kinds repeat across many events, so all four texts are shared. An
// event with no readable fechaHora is dated at the moment of reading, which would place it last in
// an order by time.
EventoOperador Nube::_eventoDe(const Fuente& d) {
    const Lector l{d};
    EventoOperador e;
    e.maquina = l.c(QStringLiteral("maquina"));
    e.operador = l.c(QStringLiteral("operador"));
    e.evento = l.c(QStringLiteral("evento"));
    e.fechaHora = l.fh(QStringLiteral("fechaHora"));
    e.hechoPor = l.c(QStringLiteral("hechoPor"));
    return e;
}
