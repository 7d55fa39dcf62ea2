// Saves of shift production records that wait for the server and read the document back.
#include "core/nube_interno.h"

#include "clock/clock.h"

#include <chrono>
#include <cmath>

using docstore::Map;

namespace {
bool finito(const RegistroProduccion& r) {
    return std::isfinite(r.disparoGramos) && std::isfinite(r.piezas) && std::isfinite(r.scrap) &&
           std::isfinite(r.consumidoLb);
}
}  // namespace

bool Nube::_coincideProduccion(const Map& d, const RegistroProduccion& r) {
    auto v = [&](const char* k) { return d.value(QLatin1String(k)); };
    auto igualI = [&](const char* k, std::int64_t x) {
        const auto n = _numI(v(k));
        return n && *n == x;
    };
    auto igualD = [&](const char* k, double x) {
        const auto n = _numD(v(k));
        return n && *n == x;
    };
    auto igualT = [&](const char* k, const QString& x) { return _texto(v(k)) == x; };
    return igualI("shots", r.shots) && igualD("disparoGramos", r.disparoGramos) && igualI("cavidades", r.cavidades) &&
           igualD("piezas", r.piezas) && igualD("scrap", r.scrap) && igualT("turno", r.turno) &&
           igualT("operador", r.operador) && igualT("razonScrap", r.razonScrap) &&
           igualT("fechaHora", textoIsoLocal(r.fechaHora)) && igualT("horaInicio", r.horaInicio) &&
           igualT("horaFin", r.horaFin);
}

namespace {
// Reads the document from the server until it holds the record's values or the window closes.
// The database is reached afresh for every read: no wait keeps a client the app has let go of.
QCoro::Task<bool> confirmarEnServidor(QString id, std::shared_ptr<RegistroProduccion> r) {
    const std::int64_t limite = qclock::nowMs() + Nube::kVentanaLecturaMs;
    for (;;) {
        if (!Nube::baseDatos()) co_return false;
        auto lectura = Nube::col(QStringLiteral("produccion")).document(id).get(docstore::Source::Server);
        const auto s = co_await lectura;
        if (!s.ok()) co_return false;
        // By content: an older document under this identifier is not this save.
        if (s->exists() && Nube::_coincideProduccion(s->data(), *r)) co_return true;
        if (qclock::nowMs() > limite) co_return false;
        co_await qclock::sleepFor(Nube::kPausaLecturaMs);
    }
}
}  // namespace

QCoro::Task<bool> Nube::guardarProduccionVerificado(std::shared_ptr<RegistroProduccion> r) {
    if (r) marcarCambiado(*r);
    if (!_puertaAbierta() || !r) co_return false;
    docstore::WriteResult enviado;
    {
        const auto c = col(QStringLiteral("produccion"));
        const auto doc = r->docId.isEmpty() ? c.document() : c.document(r->docId);
        r->docId = doc.id();
        // A number that is not finite would reach the document as something else.
        if (!finito(*r)) co_return false;
        enviado = doc.set(_prodMap(*r));
    }
    const docstore::Status s = co_await enviado.wait(std::chrono::milliseconds(kLimiteEscrituraMs));
    if (!s.ok()) co_return false;
    co_return co_await confirmarEnServidor(r->docId, r);
}

QCoro::Task<bool> Nube::actualizarProduccionVerificado(std::shared_ptr<RegistroProduccion> r) {
    if (r) marcarCambiado(*r);
    if (!_puertaAbierta() || !r || r->docId.isEmpty()) co_return false;
    if (!finito(*r)) co_return false;
    const QString id = r->docId;
    auto enviado = col(QStringLiteral("produccion")).document(id).update(_prodMap(*r));
    const docstore::Status s = co_await enviado.wait(std::chrono::milliseconds(kLimiteEscrituraMs));
    if (!s.ok()) co_return false;
    co_return co_await confirmarEnServidor(id, r);
}
