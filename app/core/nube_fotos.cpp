// Photo slots: three documents per material, mould and machine in the `fotos` collection.
#include "core/nube_interno.h"

#include <QHash>
#include <map>

using docstore::Map;
using docstore::Value;

QString Nube::_idFoto(const QString& tipo, const QString& codigo, int indice) {
    return tipo + QLatin1Char('_') + _idSeguro(codigo) + QLatin1Char('_') + QString::number(indice);
}

namespace {
void guardarPendiente(const QString& tipo, const QString& codigo, const ListaFotos& fotos) {
    const QString clave = tipo + QLatin1Char('_') + codigo;
    for (auto& [k, p] : Nube::_fotosPendientes) {
        if (k == clave) {
            p = Nube::FotoPendiente{codigo, fotos, tipo};
            return;
        }
    }
    Nube::_fotosPendientes.emplace_back(clave, Nube::FotoPendiente{codigo, fotos, tipo});
}
}  // namespace

void Nube::sincronizarFotos(const QString& tipo, const QString& codigo, const ListaFotos& fotos) {
    if (!enLinea) return;
    if (!_fotosRecibidas) {
        guardarPendiente(tipo, codigo, fotos);
        return;
    }
    const auto c = col(QStringLiteral("fotos"));
    for (int i = 0; i < 3; ++i) {
        const auto doc = c.document(_idFoto(tipo, codigo, i));
        if (i < fotos.size()) {
            const QByteArray b64 = fotos[i].toBase64();
            // Too large for one document: the slot keeps what it held.
            if (b64.size() > kMaxBase64) continue;
            _ignorar(doc.set(Map{
                {"tipo", tipo},
                {"codigo", codigo},
                {"indice", i},
                {"datos", QString::fromLatin1(b64)},
            }));
        } else {
            _ignorar(doc.remove());
        }
    }
}

void Nube::borrarFotosDe(const QString& tipo, const QString& codigo) {
    if (!enLinea) return;
    if (!_fotosRecibidas) {
        guardarPendiente(tipo, codigo, {});
        return;
    }
    const auto c = col(QStringLiteral("fotos"));
    for (int i = 0; i < 3; ++i) _ignorar(c.document(_idFoto(tipo, codigo, i)).remove());
}

void Nube::_recibirFotos(const QList<docstore::DocumentSnapshot>& docs) {
    _adjuntarFotos(docs);
    if (_fotosRecibidas) return;
    _fotosRecibidas = true;
    const auto pendientes = std::move(_fotosPendientes);
    _fotosPendientes.clear();
    for (const auto& [clave, p] : pendientes) {
        // The user's change beats the photos just received.
        _aplicarFotosLocal(p.tipo, p.codigo, p.fotos);
        sincronizarFotos(p.tipo, p.codigo, p.fotos);
    }
}

void Nube::_adjuntarFotos(const QList<docstore::DocumentSnapshot>& docs) {
    QHash<QString, std::map<std::int64_t, QByteArray>> paquetes;
    for (const auto& d : docs) {
        const Map& m = d.data();
        const QString datos = _texto(m.value(QStringLiteral("datos")));
        if (datos.isEmpty()) continue;
        const QString tipo = _texto(m.value(QStringLiteral("tipo")));
        const QString codigo = _texto(m.value(QStringLiteral("codigo")));
        const std::int64_t indice = _numI(m.value(QStringLiteral("indice"))).value_or(0);
        bool latin = true;
        for (QChar ch : datos)
            if (ch.unicode() > 0x7f) {
                latin = false;
                break;
            }
        if (!latin) continue;
        auto dec = QByteArray::fromBase64Encoding(datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!dec) continue;
        paquetes[tipo + QLatin1Char('_') + codigo][indice] = std::move(*dec);
    }
    if (paquetes.isEmpty()) return;
    auto fotosDe = [](const std::map<std::int64_t, QByteArray>& p) {
        ListaFotos l;
        for (const auto& [i, b] : p) l.push_back(b);
        return l;
    };
    for (auto& m : materiales) {
        auto it = paquetes.constFind(QStringLiteral("mat_") + m->codigo);
        if (it != paquetes.constEnd()) m->fotos = fotosDe(*it);
    }
    for (auto& m : listaMoldes) {
        auto it = paquetes.constFind(QStringLiteral("mol_") + m->codigo);
        if (it != paquetes.constEnd()) m->fotos = fotosDe(*it);
    }
    for (auto& m : listaMaquinas) {
        auto it = paquetes.constFind(QStringLiteral("maq_") + m->nombre);
        if (it != paquetes.constEnd()) m->fotos = fotosDe(*it);
    }
}

void Nube::_aplicarFotosLocal(const QString& tipo, const QString& codigo, const ListaFotos& fotos) {
    if (tipo == TipoFoto::material) {
        for (auto& m : materiales)
            if (m->codigo == codigo) m->fotos = fotos;
    } else if (tipo == TipoFoto::molde) {
        for (auto& m : listaMoldes)
            if (m->codigo == codigo) m->fotos = fotos;
    } else if (tipo == TipoFoto::maquina) {
        for (auto& m : listaMaquinas)
            if (m->nombre == codigo) m->fotos = fotos;
    }
}

QCoro::Task<> Nube::_cargarFotosEnFondo() {
    if (_fotosRecibidas || _cargandoFotos) co_return;
    _cargandoFotos = true;
    const auto r = co_await col(QStringLiteral("fotos")).get();
    if (r.ok()) {
        if (!_fotosRecibidas) _recibirFotos(r->documents());
        try {
            _llamarAlCambiar();
        } catch (...) {
        }
    }
    _cargandoFotos = false;
}
