// The import's writes: new materials in batches, each batch waited for, so that a large file
// goes out at the database's pace and a cancel stops between batches.
#include "core/nube_interno.h"

#include <chrono>

namespace {
// How long one batch is waited for; past it the import goes on (the batch stays on its way).
constexpr std::chrono::milliseconds kEsperaLote(10'000);
}  // namespace

bool Nube::documentoMaterialExiste(const QString& codigo) {
    const auto l = _leidos.constFind(QStringLiteral("materiales"));
    return l != _leidos.constEnd() && l->contains(_idSeguro(codigo));
}

QCoro::Task<bool> Nube::guardarMaterialesNuevos(ListaMateriales lote) {
    if (lote.isEmpty() || !_puertaAbierta() || !_db) co_return false;
    const QString c = QStringLiteral("materiales");
    docstore::WriteResult enviado;
    {
        const auto mats = col(c);
        docstore::WriteBatch b = _db->batch();
        for (const auto& m : lote) {
            marcarCambiado(*m);
            const QString id = _idSeguro(m->codigo);
            b.set(mats.document(id), _matMap(*m));
            _leidos[c].insert(id, m->codigo);
        }
        enviado = b.commit();
    }
    // No reference to the database is kept across the wait.
    const docstore::Status s = co_await enviado.wait(kEsperaLote);
    co_return s.ok();
}
