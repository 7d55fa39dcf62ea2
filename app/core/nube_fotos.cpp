// Photo slots: three documents per material, mould and machine in the `fotos` collection.
#include "core/nube_interno.h"

#include <QHash>
#include <array>
#include <QSet>
#include <map>
#include <optional>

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
    if (!_puertaAbierta()) return;
    if (!_fotosRecibidas) {
        guardarPendiente(tipo, codigo, fotos);
        return;
    }
    const auto c = col(QStringLiteral("fotos"));
    for (int i = 0; i < 3; ++i) {
        const auto doc = c.document(_idFoto(tipo, codigo, i));
        if (i < fotos.size()) {
            const QByteArray b64 = fotos[i].base64();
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
    if (!_puertaAbierta()) return;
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

namespace {
// Whether a slot's text decodes as Base64, remembered by the slot's version: a photos snapshot
// that changed one slot checks that one alone.
QHash<QString, std::pair<docstore::DocumentSnapshot, bool>> g_validas;

bool esValida(const docstore::DocumentSnapshot& d, const QByteArray& datos) {
    auto it = g_validas.constFind(d.id());
    if (it != g_validas.constEnd() && it->first.sameVersion(d)) return it->second;
    const bool ok = Nube::_base64Valido(datos);
    g_validas.insert(d.id(), {d, ok});
    return ok;
}
}  // namespace

bool Nube::_base64Valido(const QByteArray& b64) {
    // Looked at without decoding: the standard alphabet, and "=" only as the last one or two
    // characters of a text whose length is a multiple of four.
    static const auto alfabeto = [] {
        std::array<bool, 256> a{};
        for (unsigned char c : QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")) a[c] = true;
        return a;
    }();
    const qsizetype n = b64.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b64[i]);
        if (alfabeto[c]) continue;
        if (c != '=' || n % 4 != 0) return false;
        if (i == n - 1) return true;
        return i == n - 2 && b64[n - 1] == '=';
    }
    return true;
}

void Nube::_adjuntarFotos(const QList<docstore::DocumentSnapshot>& docs) {
    QHash<QString, std::map<std::int64_t, Foto>> paquetes;
    QSet<QString> vistas;
    for (const auto& d : docs) {
        // The text is looked at in place: the photo keeps its slot and decodes when shown.
        const QByteArray datos = d.utf8(QStringLiteral("datos"));
        // Not a text: its text form, decoded now (no slot of this app stores one).
        const QString otro = datos.isEmpty() ? _texto(d.get(QStringLiteral("datos"))) : QString();
        if (datos.isEmpty() && otro.isEmpty()) continue;
        vistas.insert(d.id());
        std::optional<Foto> foto;
        if (!datos.isEmpty()) {
            if (esValida(d, datos)) foto = Foto::deRanura(d);
        } else if (auto dec = QByteArray::fromBase64Encoding(otro.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                   dec && otro.toLatin1() == otro.toUtf8()) {
            foto = Foto(std::move(*dec));
        }
        if (!foto) continue;
        const QString tipo = _texto(d.get(QStringLiteral("tipo")));
        const QString codigo = _texto(d.get(QStringLiteral("codigo")));
        const std::int64_t indice = _numI(d.get(QStringLiteral("indice"))).value_or(0);
        paquetes[tipo + QLatin1Char('_') + codigo][indice] = std::move(*foto);
    }
    g_validas.removeIf([&](const auto& e) { return !vistas.contains(e.key()); });
    if (paquetes.isEmpty()) return;
    auto fotosDe = [](const std::map<std::int64_t, Foto>& p) {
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
    // The reference goes before the wait: a client the app lets go of can go, and this read ends.
    auto lectura = col(QStringLiteral("fotos")).get();
    const auto r = co_await lectura;
    _cargandoFotos = false;
    if (r.ok() && !_fotosRecibidas) _recibirFotos(r->documents());
    if (_fotosEnEspera && _escuchando && !_subs.empty()) {
        // The photos listener waited for this reading (the last of the subscriptions).
        _fotosEnEspera = false;
        _subs.back() = _abrirSub(QStringLiteral("fotos"), nullptr, r.ok() ? *r : docstore::QuerySnapshot());
    }
    if (r.ok()) {
        try {
            _llamarAlCambiar();
        } catch (...) {
        }
    }
}
