// Records to document maps and back. Other clients write the same documents, so reading
// accepts any value kind under any key and falls back to the key's default.
#include "core/nube.h"

#include "core/numeros_texto.h"

#include <charconv>
#include <cmath>

using docstore::Map;
using docstore::Value;

namespace {

// The text form of a real: shortest digits, always with a fraction or an exponent.
QString textoDeReal(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    const double a = std::fabs(v);
    const bool cientifico = a != 0 && (a >= 1e21 || a < 1e-6);
    auto r = std::to_chars(buf, buf + sizeof buf, v, cientifico ? std::chars_format::scientific : std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (!cientifico && !s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

// Reals are written as reals; a non-finite one is never written.
Value real(double v) { return Value(std::isfinite(v) ? v : 0.0); }
Value realOpcional(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v)) return Value();
    return Value(*v);
}
Value entero(std::int64_t v) { return Value(static_cast<long long>(v)); }

struct Lector {
    const Map& d;
    Value v(const char* k) const { return d.value(QLatin1String(k)); }
    QString t(const char* k) const { return Nube::_texto(v(k)); }
    QString t(const char* k, const QString& siFalta) const { return Nube::_texto(v(k), siFalta); }
    std::int64_t i(const char* k) const { return Nube::_numI(v(k)).value_or(0); }
    double r(const char* k) const { return Nube::_numD(v(k)).value_or(0.0); }
    std::optional<double> ro(const char* k) const { return Nube::_numD(v(k)); }
    bool f(const char* k) const { return Nube::_flag(v(k)); }
    FechaHora fh(const char* k) const { return Nube::_fecha(v(k)); }
};

}  // namespace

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

std::optional<std::int64_t> Nube::_numI(const Value& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isInt()) return v.toInt();
    if (v.isDouble()) return truncarReal(v.toDouble());
    return enteroDeTexto(_texto(v));
}

std::optional<double> Nube::_numD(const Value& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isNumber()) return v.toDouble();
    return realDeTexto(_texto(v));
}

bool Nube::_flag(const Value& v) { return v.isBool() && v.toBool(); }

FechaHora Nube::_fecha(const Value& v) {
    if (auto f = leerIso(_texto(v))) return *f;
    return FechaHora::ahora();
}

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

MaterialAlmacen Nube::_matDe(const Map& d) {
    const Lector l{d};
    MaterialAlmacen m(l.t("codigo"), l.t("nombre"), l.r("cantidad"), l.t("fecha"));
    m.grado = l.t("grado");
    m.lote = l.t("lote");
    m.categoria = l.t("categoria");
    m.proveedor = l.t("proveedor");
    m.presentacion = l.t("presentacion");
    m.color = l.t("color");
    m.ubicacion = l.t("ubicacion");
    m.stockMinimo = l.r("stockMinimo");
    m.tempSecado = l.ro("tempSecado");
    m.nota = l.t("nota");
    m.creadoPor = l.t("creadoPor");
    return m;
}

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

Movimiento Nube::_movDe(const Map& d) {
    const Lector l{d};
    Movimiento m;
    m.fechaHora = l.fh("fechaHora");
    m.codigo = l.t("codigo");
    m.material = l.t("material");
    m.tipo = l.t("tipo");
    m.cantidad = l.r("cantidad");
    m.usuario = l.t("usuario");
    m.maquina = l.t("maquina");
    m.destino = l.t("destino");
    m.orden = l.t("orden");
    m.ordenRequiere = l.ro("ordenRequiere");
    m.maquinaId = l.t("maquinaId");
    m.maquinaModelo = l.t("maquinaModelo");
    m.maquinaCapacidad = l.r("maquinaCapacidad");
    m.moldeCodigo = l.t("moldeCodigo");
    m.nota = l.t("nota");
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

Usuario Nube::_usuarioDe(const QString& id, const Map& d) {
    const Lector l{d};
    Usuario u(l.t("nombre", id), l.t("contrasena"), l.t("rol", RolUsuario::visor));
    u.idioma = l.t("idioma", Idioma::en);
    u.ultimaMaquina = l.t("ultimaMaquina");
    return u;
}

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

Maquina Nube::_maqDe(const Map& d) {
    const Lector l{d};
    Maquina m(l.t("nombre"), l.t("marca"), l.t("modelo"), l.r("capacidadToneladas"), l.i("anio"), l.t("creadoPor"),
              l.t("notas"));
    m.numeroSerie = l.t("numeroSerie");
    m.enUso = l.f("enUso");
    m.usoOrden = l.t("usoOrden");
    m.usoMoldeCodigo = l.t("usoMoldeCodigo");
    m.usoMaterial = l.t("usoMaterial");
    m.usoMaterialCodigo = l.t("usoMaterialCodigo");
    m.usoNota = l.t("usoNota");
    m.usoDesde = l.t("usoDesde");
    m.usoManual = l.f("usoManual");
    m.usoParteNumero = l.t("usoParteNumero");
    m.usoParteNombre = l.t("usoParteNombre");
    m.usoCliente = l.t("usoCliente");
    m.usoPO = l.t("usoPO");
    m.usoLote = l.t("usoLote");
    m.usoPiezas = l.i("usoPiezas");
    m.usoCiclo = l.t("usoCiclo");
    m.usoCavidades = l.i("usoCavidades");
    m.usoDisparo = l.t("usoDisparo");
    m.usoRequerido = l.r("usoRequerido");
    m.usoWorkCenter = l.t("usoWorkCenter");
    m.usoOrdenCompartida = l.f("usoOrdenCompartida");
    m.usoOrdenAutorizadaPor = l.t("usoOrdenAutorizadaPor");
    m.usoOrdenAutorizadaEn = l.t("usoOrdenAutorizadaEn");
    m.pausada = l.f("pausada");
    m.pausaCorta = l.f("pausaCorta");
    m.pausaCortaMotivo = l.t("pausaCortaMotivo");
    m.pausaCortaDesde = l.t("pausaCortaDesde");
    m.pausaMotivo = l.t("pausaMotivo");
    m.pausaDetalle = l.t("pausaDetalle");
    m.pausaDesde = l.t("pausaDesde");
    m.esperaMotivo = l.t("esperaMotivo");
    m.esperaNota = l.t("esperaNota");
    m.esperaDesde = l.t("esperaDesde");
    m.operadorActual = l.t("operadorActual");
    m.operadorDesde = l.t("operadorDesde");
    m.operadorAutorizado = l.t("operadorAutorizado");
    m.operadorAutorizadoPor = l.t("operadorAutorizadoPor");
    m.modoTrabajo = l.t("modoTrabajo") == QLatin1String("automatica") ? QStringLiteral("automatica") : QStringLiteral("operador");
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

Molde Nube::_moldeDe(const Map& d) {
    const Lector l{d};
    Molde m(l.t("codigo"), l.t("nombre"), l.t("numeroMolde"), l.t("estado", QStringLiteral("In rack")), l.t("creadoPor"));
    m.cliente = l.t("cliente");
    m.maquina = l.t("maquina");
    m.cavidades = l.i("cavidades");
    m.rack = l.t("rack");
    m.posicion = l.t("posicion");
    m.notas = l.t("notas");
    return m;
}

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

OrdenProduccion Nube::_ordenDe(const QString& id, const Map& d) {
    const Lector l{d};
    OrdenProduccion o;
    o.id = id;
    o.numeroOrden = l.t("numeroOrden");
    o.cliente = l.t("cliente");
    o.parteNumero = l.t("parteNumero");
    o.parteNombre = l.t("parteNombre");
    o.po = l.t("po");
    o.lote = l.t("lote");
    o.cantidadPiezas = l.i("cantidadPiezas");
    o.maquina = l.t("maquina");
    o.moldeCodigo = l.t("moldeCodigo");
    o.materialCodigo = l.t("materialCodigo");
    o.materialNombre = l.t("materialNombre");
    o.ciclo = l.t("ciclo");
    o.cavidades = l.i("cavidades");
    o.disparoGramos = l.r("disparoGramos");
    o.requeridoLb = l.r("requeridoLb");
    o.estado = l.t("estado", QStringLiteral("Pending"));
    o.creadaPor = l.t("creadaPor");
    o.fechaCreacion = l.t("fechaCreacion");
    o.cargadaEn = l.t("cargadaEn");
    o.cargadaPor = l.t("cargadaPor");
    o.completadaEn = l.t("completadaEn");
    o.completadaPor = l.t("completadaPor");
    o.completadaMotivo = l.t("completadaMotivo");
    o.liberadaMotivo = l.t("liberadaMotivo");
    o.liberadaPor = l.t("liberadaPor");
    o.liberadaEn = l.t("liberadaEn");
    return o;
}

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

RegistroProduccion Nube::_prodDe(const Map& d, const QString& id) {
    const Lector l{d};
    RegistroProduccion r;
    r.fechaHora = l.fh("fechaHora");
    r.maquina = l.t("maquina");
    r.orden = l.t("orden");
    r.moldeCodigo = l.t("moldeCodigo");
    r.materialCodigo = l.t("materialCodigo");
    r.shots = l.i("shots");
    r.disparoGramos = l.r("disparoGramos");
    r.cavidades = l.i("cavidades");
    r.piezas = l.r("piezas");
    r.scrap = l.r("scrap");
    r.consumidoLb = l.r("consumidoLb");
    r.usuario = l.t("usuario");
    r.turno = l.t("turno");
    r.registradoEn = leerIso(l.t("registradoEn"));
    r.operador = l.t("operador");
    r.razonScrap = l.t("razonScrap");
    r.horaInicio = l.t("horaInicio");
    r.horaFin = l.t("horaFin");
    r.docId = id;
    return r;
}

Map Nube::_edicionMap(const EdicionTurno& e) {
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

EdicionTurno Nube::_edicionDe(const Map& d) {
    const Lector l{d};
    EdicionTurno e;
    e.docId = l.t("docId");
    e.maquina = l.t("maquina");
    e.orden = l.t("orden");
    e.editadoPor = l.t("editadoPor");
    e.editadoEn = l.fh("editadoEn");
    // A value that is not a map (another client's slip) reads as an empty one: a record of defaults.
    e.antes = std::make_shared<RegistroProduccion>(_prodDe(l.v("antes").toMap(), e.docId));
    e.despues = std::make_shared<RegistroProduccion>(_prodDe(l.v("despues").toMap(), e.docId));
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

EventoOperador Nube::_eventoDe(const Map& d) {
    const Lector l{d};
    EventoOperador e;
    e.maquina = l.t("maquina");
    e.operador = l.t("operador");
    e.evento = l.t("evento");
    e.fechaHora = l.fh("fechaHora");
    e.hechoPor = l.t("hechoPor");
    return e;
}
