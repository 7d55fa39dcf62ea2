// Photo slots: three documents per material, mould and machine in the `fotos` collection.
#include "core/lecturas.h"
#include "core/nube_interno.h"

#include <QHash>
#include <array>
#include <atomic>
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
    _fotosLlegadas();
}

void Nube::_recibirFotos(const docstore::QuerySnapshot& s, const lecturas::Unidos* unidos) {
    lecturas::Unidos solo;
    if (!unidos) {
        solo.sumar(s);
        unidos = &solo;
    }
    QList<docstore::DocumentSnapshot> docs;
    docs.reserve(s.size());
    // Each slot with the content of its version when the snapshots brought it; the others as
    // versions alone, whose photos were made when their content came.
    for (const auto& d : s) {
        const docstore::DocumentSnapshot* f = unidos->contenido(d);
        docs.push_back(f ? *f : d);
    }
    _adjuntarFotos(docs);
    _fotosLlegadas();
}

void Nube::_fotosLlegadas() {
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
// What each slot held, by the slot's version: its owner, its place and its photo (none when its
// text is not a picture's Base64), so that a snapshot reads only the slots that changed, and a
// slot held as its version alone still gives its photo.
struct Ranura {
    docstore::DocumentSnapshot version;
    QString tipo, codigo;
    std::int64_t indice = 0;
    std::optional<Foto> foto;
};
QHash<QString, Ranura> g_ranuras;

// A slot to read from its content (on any thread: a document's content is only read).
struct Lectura {
    const docstore::DocumentSnapshot* doc = nullptr;
    Ranura r;
    bool vale = false;  // it holds a photo's text
};

// The slot's fields and its photo: kept as the image file's bytes, the slot's text not kept.
void leerRanura(Lectura& l) {
    const docstore::DocumentSnapshot& d = *l.doc;
    l.r.version = d.withoutData();
    const QByteArray datos = d.utf8(QStringLiteral("datos"));
    if (datos.isEmpty()) {
        // Not a text: its text form (no slot of this app stores one).
        const QString otro = Nube::_texto(d.get(QStringLiteral("datos")));
        if (otro.isEmpty()) return;
        if (auto dec = QByteArray::fromBase64Encoding(otro.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            dec && otro.toLatin1() == otro.toUtf8())
            l.r.foto = Foto(std::move(*dec));
    } else if (Nube::_base64Valido(datos)) {
        l.r.foto = Foto(QByteArray::fromBase64(datos));
    }
    l.vale = true;
    l.r.tipo = Nube::_texto(d.get(QStringLiteral("tipo")));
    l.r.codigo = Nube::_texto(d.get(QStringLiteral("codigo")));
    l.r.indice = Nube::_numI(d.get(QStringLiteral("indice"))).value_or(0);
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
    std::vector<Lectura> nuevas;
    QHash<QString, Ranura> vistas;
    vistas.reserve(docs.size());
    for (const auto& d : docs) {
        if (auto it = g_ranuras.constFind(d.id()); it != g_ranuras.constEnd() && it->version.sameVersion(d)) {
            vistas.insert(d.id(), *it);
            continue;
        }
        if (!d.hasData()) continue;  // a version whose content never came: nothing to show
        Lectura l;
        l.doc = &d;
        nuevas.push_back(std::move(l));
    }
    // The new slots read and decoded on several threads: a slot is large, and many come at once
    // at the start (copying their text out alone would hold this thread for tens of ms).
    std::atomic<std::size_t> proxima{0};
    auto decodificar = [&] {
        for (std::size_t i; (i = proxima.fetch_add(1)) < nuevas.size();) leerRanura(nuevas[i]);
    };
    lecturas::enHilos(std::min<std::size_t>(nuevas.size() / 4 + 1, lecturas::hilosDeLectura()), decodificar);
    for (Lectura& l : nuevas) {
        if (!l.vale) continue;
        const QString id = l.r.version.id();
        vistas.insert(id, std::move(l.r));
    }
    g_ranuras = vistas;
    // In the documents' order, as they came: of two slots for one place, the later one's.
    QHash<QString, std::map<std::int64_t, Foto>> paquetes;
    for (const auto& d : docs) {
        auto it = vistas.constFind(d.id());
        if (it == vistas.constEnd() || !it->foto) continue;
        paquetes[it->tipo + QLatin1Char('_') + it->codigo][it->indice] = *it->foto;
    }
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
