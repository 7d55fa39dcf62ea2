// The company's own documents: the access log, the settings the headers show, the logo.
#include "core/nube_interno.h"

#include "core/formato.h"

#include <chrono>

namespace {
// A logo write that the database has not confirmed by then counts as failed.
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

QCoro::Task<bool> Nube::guardarLogo(QString base64) {
    if (!_db) co_return false;
    docstore::Map doc;
    doc.insert(QStringLiteral("tipo"), QStringLiteral("logo"));
    doc.insert(QStringLiteral("codigo"), QStringLiteral("empresa"));
    doc.insert(QStringLiteral("indice"), 0);
    doc.insert(QStringLiteral("datos"), base64);
    const docstore::Status s1 = co_await col(QStringLiteral("fotos")).document(kIdLogo).set(doc).wait(kEsperaLogo);
    if (!s1.ok() || !_db) co_return false;
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), kIdLogo);
    const docstore::Status s2 = co_await docConfig().set(merge, true).wait(kEsperaLogo);
    co_return s2.ok();
}

QCoro::Task<bool> Nube::quitarLogo() {
    if (!_db) co_return false;
    const docstore::Status s1 = co_await col(QStringLiteral("fotos")).document(kIdLogo).remove().wait(kEsperaLogo);
    if (!s1.ok() || !_db) co_return false;
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), docstore::Value::deleteField());
    const docstore::Status s2 = co_await docConfig().set(merge, true).wait(kEsperaLogo);
    co_return s2.ok();
}
