// The company's own documents: the access log, the settings the headers show, the logo.
#include "core/nube_interno.h"

#include "core/formato.h"
#include "core/sesion.h"

#include <chrono>

namespace {
// How long a logo write is waited for; one still queued then goes on when the connection returns.
constexpr std::chrono::milliseconds kEsperaLogo{15000};
const QString kIdLogo = QStringLiteral("logo_empresa");

docstore::DocumentReference docConfig() { return Nube::col(QStringLiteral("config")).document(QStringLiteral("general")); }

// Any stored value as text: the access log shows what other clients wrote, whatever its type.
QString textoDeValor(const docstore::Value& v) {
    using T = docstore::Value::Type;
    switch (v.type()) {
    case T::String: return v.toString();
    case T::Int: return QString::number(v.toInt());
    case T::Double: return fmtNum(v.toDouble());
    case T::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case T::Null: return {};
    default: return v.debugString();
    }
}
}  // namespace

Acceso Nube::_accesoDe(const docstore::DocumentSnapshot& d) {
    Acceso a;
    a.usuario = textoDeValor(d.get(QStringLiteral("usuario")));
    a.rol = textoDeValor(d.get(QStringLiteral("rol")));
    a.fechaHora = textoDeValor(d.get(QStringLiteral("fechaHora")));
    a.origen = textoDeValor(d.get(QStringLiteral("origen")));
    return a;
}

ConfigEmpresa Nube::_empresaDe(const docstore::DocumentSnapshot& d) {
    return {_texto(d.get(QStringLiteral("cliente"))), _texto(d.get(QStringLiteral("logoId")))};
}

Nube::Escucha Nube::accesosStream(QObject* contexto, std::function<void(const QList<Acceso>&)> alRecibir,
                                  std::function<void()> alFallar) {
    if (!_db) return {};
    return Escucha(col(QStringLiteral("accesos"))
                       .orderBy(QStringLiteral("fechaHora"), true)
                       .limit(100)
                       .addSnapshotListener(
                           contexto,
                           [alRecibir = std::move(alRecibir)](const docstore::QuerySnapshot& s) {
                               QList<Acceso> l;
                               l.reserve(s.size());
                               for (const auto& d : s) l << _accesoDe(d);
                               alRecibir(l);
                           },
                           [alFallar = std::move(alFallar)](const docstore::Status&) {
                               if (alFallar) alFallar();
                           }));
}

Nube::Escucha Nube::empresaStream(QObject* contexto, std::function<void(const ConfigEmpresa&)> alRecibir) {
    if (!_db || empresaActual.isEmpty()) return {};
    auto fn = std::make_shared<std::function<void(const ConfigEmpresa&)>>(std::move(alRecibir));
    return Escucha(docConfig().addSnapshotListener(
        contexto, [fn](const docstore::DocumentSnapshot& s) { (*fn)(_empresaDe(s)); },
        [fn](const docstore::Status&) { (*fn)({}); }));
}

Nube::Escucha Nube::logoStream(QObject* contexto, const QString& id, std::function<void(const QString&)> alRecibir) {
    if (!_db || empresaActual.isEmpty() || id.isEmpty()) return {};
    auto fn = std::make_shared<std::function<void(const QString&)>>(std::move(alRecibir));
    return Escucha(col(QStringLiteral("fotos")).document(id).addSnapshotListener(
        contexto, [fn](const docstore::DocumentSnapshot& s) { (*fn)(_texto(s.get(QStringLiteral("datos")))); },
        [fn](const docstore::Status&) { (*fn)({}); }));
}

namespace {
// Waits for the batch already sent; the batch itself (and the database it holds) is not kept.
QCoro::Task<Nube::EscrituraLogo> esperarLogo(docstore::WriteResult enviado) {
    const docstore::Status s = co_await enviado.wait(kEsperaLogo);
    if (s.ok()) co_return Nube::EscrituraLogo::Hecha;
    // The wait ran out, not the write: it stays queued and goes when the connection returns.
    if (s.code() == docstore::Code::DeadlineExceeded) co_return Nube::EscrituraLogo::EnCamino;
    co_return Nube::EscrituraLogo::Fallida;
}
}  // namespace

QCoro::Task<Nube::EscrituraLogo> Nube::guardarLogo(QString base64) {
    // A session still waiting for the user list writes nothing (a result that is no write fails).
    if (!_db || Sesion::porConfirmar) return esperarLogo({});
    docstore::Map doc;
    doc.insert(QStringLiteral("tipo"), QStringLiteral("logo"));
    doc.insert(QStringLiteral("codigo"), QStringLiteral("empresa"));
    doc.insert(QStringLiteral("indice"), 0);
    doc.insert(QStringLiteral("datos"), base64);
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), kIdLogo);
    docstore::WriteBatch lote = _db->batch();
    lote.set(col(QStringLiteral("fotos")).document(kIdLogo), doc);
    lote.set(docConfig(), merge, true);
    return esperarLogo(lote.commit());
}

QCoro::Task<Nube::EscrituraLogo> Nube::quitarLogo() {
    if (!_db || Sesion::porConfirmar) return esperarLogo({});
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), docstore::Value::deleteField());
    docstore::WriteBatch lote = _db->batch();
    lote.remove(col(QStringLiteral("fotos")).document(kIdLogo));
    lote.set(docConfig(), merge, true);
    return esperarLogo(lote.commit());
}
