#include "production/vocabulario.h"

#include "core/reglas/contrasenas.h"
#include "core/roles.h"
#include "core/textos.h"
#include "production/reglas/figuras.h"

#include <QSet>
#include <algorithm>

namespace {
// a and b, trimmed, are equal once both are lower-cased (mayusculas: upper-cased). The look-ups
// walk thousands of records per call: ASCII texts are compared in place, and only a text with
// another character goes through Qt's case mapping (which may change its length).
bool mismaClave(QStringView a, QStringView b, bool mayusculas = false) {
    a = a.trimmed();
    b = b.trimmed();
    auto bajar = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    auto esAscii = [](QStringView s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; }); };
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80) break;
            // Up to here both are ASCII, which maps one to one: a difference here stays one.
            if (bajar(x) != bajar(y)) return false;
        }
        if (i == a.size()) return true;
    } else if (esAscii(a) && esAscii(b)) {
        return false;
    }
    return mayusculas ? a.toString().toUpper() == b.toString().toUpper() : a.toString().toLower() == b.toString().toLower();
}
bool mismaClaveMay(QStringView a, QStringView b) { return mismaClave(a, b, true); }
bool vacia(const QString& s) { return s.trimmed().isEmpty(); }

// The full name (nombreCompleto) is t, without making it.
bool esNombreCompleto(const MaterialAlmacen& m, const QString& t) {
    if (m.grado.isEmpty()) return m.nombre == t;
    return t.size() == m.nombre.size() + 1 + m.grado.size() && t.startsWith(m.nombre) && t[m.nombre.size()] == u' ' &&
           t.endsWith(m.grado);
}
}  // namespace

QList<QString> EstadoMolde::todos() { return {enRack, enMaquina, mantenimiento}; }
QString EstadoMolde::etiqueta(const QString& estado) {
    if (estado == enRack) return ::tr(QStringLiteral("In rack"), QStringLiteral("En rack"));
    if (estado == enMaquina) return ::tr(QStringLiteral("On machine"), QStringLiteral("En máquina"));
    if (estado == mantenimiento) return ::tr(QStringLiteral("Maintenance"), QStringLiteral("Mantenimiento"));
    return estado;
}

QList<QString> MotivoParo::todos() { return {averia, sinOperador, moldeDanado, otro}; }
QList<QString> MotivoEspera::todos() { return {orden, material, empaque, reparacion, sinOperador, otro}; }
QString MotivoEspera::preseleccion(const QString& guardado) { return todos().contains(guardado) ? guardado : QString(orden); }

std::shared_ptr<Maquina> maquinaPorNombre(const QString& nombre) {
    if (vacia(nombre)) return nullptr;
    for (const auto& m : listaMaquinas)
        if (mismaClave(m->nombre, nombre)) return m;
    return nullptr;
}

std::shared_ptr<OrdenProduccion> ordenPorNumero(const QString& numero) {
    if (vacia(numero)) return nullptr;
    for (const auto& o : listaOrdenes)
        if (mismaClave(o->numeroOrden, numero)) return o;
    return nullptr;
}

std::optional<QString> ordenEnOtraMaquina(const QString& numero, const QString& maquina) {
    if (vacia(numero)) return std::nullopt;
    for (const auto& m : listaMaquinas)
        if (m->enUso && !mismaClave(m->nombre, maquina) && mismaClave(m->usoOrden, numero)) return m->nombre;
    return std::nullopt;
}

QList<QString> maquinasConOrden(const QString& numero, const QString& excluir) {
    QList<QString> r;
    if (vacia(numero)) return r;
    const bool conExcluida = !vacia(excluir);
    for (const auto& m : listaMaquinas) {
        if (!m->enUso || !mismaClave(m->usoOrden, numero)) continue;
        if (conExcluida && mismaClave(m->nombre, excluir)) continue;
        r << m->nombre;
    }
    return r;
}

// State, machine and number must all agree, and exactly: a difference in case or spacing between
// the two records gives null.
std::shared_ptr<OrdenProduccion> ordenRunningDe(const Maquina& m) {
    if (m.usoOrden.isEmpty()) return nullptr;
    for (const auto& o : listaOrdenes)
        if (o->estado == EstadoOrden::corriendo && o->maquina == m.nombre && o->numeroOrden == m.usoOrden) return o;
    return nullptr;
}

std::shared_ptr<Molde> moldePorCodigo(const QString& codigo) {
    if (vacia(codigo)) return nullptr;
    for (const auto& m : listaMoldes)
        if (mismaClaveMay(m->codigo, codigo)) return m;
    return nullptr;
}

// An unknown code comes back as it was given. A mould with number 12 and name Tapa gives "Mold #12
// Tapa", and without a number "Mold Tapa".
QString textoMolde(const QString& codigo) {
    const auto m = moldePorCodigo(codigo);
    if (!m) return codigo;
    QString s = QStringLiteral("Mold ");
    if (!m->numeroMolde.isEmpty()) s += QLatin1Char('#') + m->numeroMolde + QLatin1Char(' ');
    return s + m->nombre;
}

std::shared_ptr<MaterialAlmacen> materialDeMaquina(const Maquina& m) {
    // 1. By code: the machine's material code, else its material text, as a code.
    const bool c = !vacia(m.usoMaterialCodigo);
    const bool t = !vacia(m.usoMaterial);
    if (c || t) {
        for (const auto& mat : materiales)
            if ((c && mismaClaveMay(mat->codigo, m.usoMaterialCodigo)) || (t && mismaClaveMay(mat->codigo, m.usoMaterial)))
                return mat;
    }
    // 2. By the newest delivery of the run whose code is in the catalogue.
    for (const auto& mv : movimientos) {
        if (!salidaDeLaCorrida(*mv, m) || mv->codigo.isEmpty()) continue;
        for (const auto& mat : materiales)
            if (mat->codigo == mv->codigo) return mat;
    }
    // 3. By name, exactly. An idle machine names no material: it does not run one that has no
    // name either.
    if (!m.usoMaterial.isEmpty()) {
        for (const auto& mat : materiales)
            if (esNombreCompleto(*mat, m.usoMaterial) || mat->nombre == m.usoMaterial) return mat;
    }
    // 4. By name, loosely.
    if (t) {
        QString completo;  // each full name made in the same buffer
        for (const auto& mat : materiales) {
            if (mismaClave(mat->nombre, m.usoMaterial)) return mat;
            if (mat->grado.isEmpty()) continue;  // its full name is its name
            completo.resize(0);
            completo.append(mat->nombre).append(u' ').append(mat->grado);
            if (mismaClave(completo, m.usoMaterial)) return mat;
        }
    }
    return nullptr;
}

namespace {
// Takes minutes since midnight: 06:00 to 13:59 is the first shift, 14:00 to 22:29 the second, and
// the rest, across midnight, the third. So 839 is still first and 840 is second.
QString turnoDeMinutos(int m) {
    if (m >= 360 && m <= 839) return Turno::primero;
    if (m >= 840 && m <= 1349) return Turno::segundo;
    return Turno::tercero;
}
}  // namespace

QString turnoSegunHora(const QDateTime& t) {
    const QTime h = t.time();
    return turnoDeMinutos(h.hour() * 60 + h.minute());
}

bool operadorEsDeOtroTurno72(const Maquina& m, const QDateTime& t) {
    const QString s = m.operadorDesde.trimmed();
    // A date alone has no time of day, so no shift: read as midnight it would be the third one.
    if (s.size() < 16 || !fechaHoraDeDocumento(s)) return false;
    // Hour and minute as written (the reader holds them at these places), whatever zone follows.
    const int minutos = s.mid(11, 2).toInt() * 60 + s.mid(14, 2).toInt();
    return turnoDeMinutos(minutos) != turnoSegunHora(t);
}

// Only folds the case of the typed name. The list overload trims it beforehand, and a direct
// caller has to do the same.
bool credencialAdminValida(const Usuario& u, const QString& nombre, const QString& contrasena) {
    // Before the company's users are read the list holds only the built-in user, who vouches for
    // nothing: its password is the deployment's, whatever the company has set since.
    return listaUsuariosLeida && esAdminRol(u.rol) && u.nombre.trimmed().toLower() == nombre.toLower() &&
           contrasenaCoincide(u.contrasena, contrasena);
}

bool credencialAdminValida(const ListaUsuarios& usuarios, const QString& nombre, const QString& contrasena) {
    const QString n = nombre.trimmed();
    for (const auto& u : usuarios)
        if (credencialAdminValida(*u, n, contrasena)) return true;
    return false;
}

bool credencialAdminValida(const QString& nombre, const QString& contrasena) {
    return credencialAdminValida(listaUsuarios, nombre, contrasena);
}

std::optional<QString> autorizanteOrdenCompartida(const ListaUsuarios& usuarios, const QString& nombre,
                                                  const QString& contrasena) {
    if (!listaUsuariosLeida) return std::nullopt;
    for (const auto& u : usuarios) {
        if (!mismaClave(u->nombre, nombre) || !contrasenaCoincide(u->contrasena, contrasena)) continue;
        if (!esAdminRol(u->rol)) return std::nullopt;
        return u->nombre;
    }
    return std::nullopt;
}

QString idOrdenNueva(const FechaHora& ahora, const ListaOrdenes& ordenes) {
    QSet<QString> tomados;
    tomados.reserve(ordenes.size());
    for (const auto& o : ordenes) tomados.insert(o->id);
    const QString prefijo = QStringLiteral("ORD-");
    for (std::int64_t ms = ahora.msDesdeEpoch();; ++ms) {
        const QString id = prefijo + QString::number(ms);
        if (!tomados.contains(id)) return id;
    }
}

QString etiquetaEventoOperador(const QString& evento) {
    if (evento == TipoEventoOperador::registro) return QStringLiteral("Registered");
    if (evento == TipoEventoOperador::continuacion) return QStringLiteral("Continued work");
    if (evento == TipoEventoOperador::cambio) return QStringLiteral("Operator changed");
    if (evento == TipoEventoOperador::retiro) return QStringLiteral("Operator removed");
    if (evento == TipoEventoOperador::autorizacion) return QStringLiteral("Authorized by admin");
    if (evento == TipoEventoOperador::fin) return QStringLiteral("Run finished");
    // An event outside the known set shows its stored text.
    return evento;
}

ListaEventosOperador eventosDeMaquina(const QString& maquina) {
    ListaEventosOperador r;
    for (const auto& e : listaEventosOperador)
        if (e->maquina == maquina) r << e;
    ordenarEventosOperador(r);
    return r;
}

// Keeps the order of edicionesTurnos, whereas eventosDeMaquina sorts its result.
ListaEdiciones edicionesDeMaquina(const Maquina& m) {
    ListaEdiciones r;
    for (const auto& e : edicionesTurnos)
        if (e->maquina == m.nombre) r << e;
    return r;
}

