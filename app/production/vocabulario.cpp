#include "production/vocabulario.h"

#include "core/formato.h"
#include "core/reglas/contrasenas.h"
#include "core/roles.h"

#include <algorithm>

namespace {
QString claveMin(const QString& s) { return s.trimmed().toLower(); }
QString claveMay(const QString& s) { return s.trimmed().toUpper(); }
bool mismaMaquina(const Movimiento& mv, const Maquina& m) { return mv.maquinaId == m.nombre || mv.maquina == m.nombre; }
}  // namespace

QList<QString> MotivoParo::todos() { return {averia, sinOperador, moldeDanado, otro}; }
QList<QString> MotivoEspera::todos() { return {orden, material, empaque, reparacion, sinOperador, otro}; }

std::shared_ptr<Maquina> maquinaPorNombre(const QString& nombre) {
    const QString k = claveMin(nombre);
    if (k.isEmpty()) return nullptr;
    for (const auto& m : listaMaquinas)
        if (claveMin(m->nombre) == k) return m;
    return nullptr;
}

std::shared_ptr<OrdenProduccion> ordenPorNumero(const QString& numero) {
    const QString k = claveMin(numero);
    if (k.isEmpty()) return nullptr;
    for (const auto& o : listaOrdenes)
        if (claveMin(o->numeroOrden) == k) return o;
    return nullptr;
}

QString ordenEnOtraMaquina(const QString& numero, const QString& maquina) {
    const QString k = claveMin(numero);
    if (k.isEmpty()) return {};
    const QString yo = claveMin(maquina);
    for (const auto& m : listaMaquinas)
        if (m->enUso && claveMin(m->nombre) != yo && claveMin(m->usoOrden) == k) return m->nombre;
    return {};
}

QList<QString> maquinasConOrden(const QString& numero, const QString& excluir) {
    QList<QString> r;
    const QString k = claveMin(numero);
    if (k.isEmpty()) return r;
    const QString fuera = claveMin(excluir);
    for (const auto& m : listaMaquinas) {
        if (!m->enUso || claveMin(m->usoOrden) != k) continue;
        if (!fuera.isEmpty() && claveMin(m->nombre) == fuera) continue;
        r << m->nombre;
    }
    return r;
}

std::shared_ptr<OrdenProduccion> ordenRunningDe(const Maquina& m) {
    if (m.usoOrden.isEmpty()) return nullptr;
    for (const auto& o : listaOrdenes)
        if (o->estado == EstadoOrden::corriendo && o->maquina == m.nombre && o->numeroOrden == m.usoOrden) return o;
    return nullptr;
}

std::shared_ptr<Molde> moldePorCodigo(const QString& codigo) {
    const QString k = claveMay(codigo);
    if (k.isEmpty()) return nullptr;
    for (const auto& m : listaMoldes)
        if (claveMay(m->codigo) == k) return m;
    return nullptr;
}

QString textoMolde(const QString& codigo) {
    const auto m = moldePorCodigo(codigo);
    if (!m) return codigo;
    QString s = QStringLiteral("Mold ");
    if (!m->numeroMolde.isEmpty()) s += QLatin1Char('#') + m->numeroMolde + QLatin1Char(' ');
    return s + m->nombre;
}

std::shared_ptr<MaterialAlmacen> materialDeMaquina(const Maquina& m) {
    const QString c = claveMay(m.usoMaterialCodigo);
    const QString t = claveMay(m.usoMaterial);
    if (!c.isEmpty() || !t.isEmpty()) {
        for (const auto& mat : materiales) {
            const QString k = claveMay(mat->codigo);
            if ((!c.isEmpty() && k == c) || (!t.isEmpty() && k == t)) return mat;
        }
    }
    for (const auto& mv : movimientos) {
        if (mv->tipo != TipoMovimiento::salida || mv->codigo.isEmpty() || mv->orden != m.usoOrden || !mismaMaquina(*mv, m))
            continue;
        for (const auto& mat : materiales)
            if (mat->codigo == mv->codigo) return mat;
    }
    for (const auto& mat : materiales)
        if (mat->nombreCompleto() == m.usoMaterial || mat->nombre == m.usoMaterial) return mat;
    const QString suelto = claveMin(m.usoMaterial);
    if (!suelto.isEmpty()) {
        for (const auto& mat : materiales)
            if (claveMin(mat->nombre) == suelto || claveMin(mat->nombreCompleto()) == suelto) return mat;
    }
    return nullptr;
}

ListaProduccion produccionDe(const Maquina& m) {
    ListaProduccion r;
    for (const auto& p : produccion)
        if (p->maquina == m.nombre && p->orden == m.usoOrden) r << p;
    ordenarProduccion(r);
    return r;
}

double materialConsumido(const Maquina& m) {
    double s = 0;
    for (const auto& p : produccionDe(m)) s += enSuma(p->consumidoLb);
    return s;
}

double entregadoAMaquina(const Maquina& m, const ListaMovimientos& movs) {
    double s = 0;
    for (const auto& mv : movs)
        if (mv->tipo == TipoMovimiento::salida && mv->orden == m.usoOrden && mismaMaquina(*mv, m)) s += enSuma(mv->cantidad);
    return s;
}

namespace {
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
    if (!fechaHoraDeDocumento(s)) return false;
    // Hour and minute as written, whatever zone the text names.
    int minutos = 0;
    if (s.size() >= 16) minutos = s.mid(11, 2).toInt() * 60 + s.mid(14, 2).toInt();
    return turnoDeMinutos(minutos) != turnoSegunHora(t);
}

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

QString etiquetaEventoOperador(const QString& evento) {
    if (evento == TipoEventoOperador::registro) return QStringLiteral("Registered");
    if (evento == TipoEventoOperador::continuacion) return QStringLiteral("Continued work");
    if (evento == TipoEventoOperador::cambio) return QStringLiteral("Operator changed");
    if (evento == TipoEventoOperador::retiro) return QStringLiteral("Operator removed");
    if (evento == TipoEventoOperador::autorizacion) return QStringLiteral("Authorized by admin");
    if (evento == TipoEventoOperador::fin) return QStringLiteral("Run finished");
    return evento;
}

ListaEventosOperador eventosDeMaquina(const QString& maquina) {
    ListaEventosOperador r;
    for (const auto& e : listaEventosOperador)
        if (e->maquina == maquina) r << e;
    ordenarEventosOperador(r);
    return r;
}

ListaEdiciones edicionesDeMaquina(const Maquina& m) {
    ListaEdiciones r;
    for (const auto& e : edicionesTurnos)
        if (e->maquina == m.nombre) r << e;
    return r;
}

