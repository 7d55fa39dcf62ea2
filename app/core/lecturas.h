#pragma once
// How the store turns a collection's snapshots into its list of records: records made in
// blocks, made ahead while a read goes on, kept for every document a later snapshot did not
// change, and a list kept in an order changed in place by a listener's changes. Which
// collections, the load and the listeners are in nube_carga.cpp.
#include "core/indices.h"
#include "core/listas.h"
#include "core/nube_interno.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace lecturas {

using docstore::QuerySnapshot;

// The threads a long piece of reading work is shared among (this one and the pool's).
inline std::size_t hilosDeLectura() { return std::size_t(std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 8)); }

// trabajo run at once on this thread and on hilos - 1 of the pool; back when every one is done.
template <class F>
void enHilos(std::size_t hilos, F&& trabajo) {
    std::latch hecho(std::ptrdiff_t(hilos - 1));
    for (std::size_t t = 1; t < hilos; ++t)
        QThreadPool::globalInstance()->start([&] {
            trabajo();
            hecho.count_down();
        });
    trabajo();
    hecho.wait();
}

// Records are made in blocks: one allocation serves many, and each record is still an object
// of its own. A record a screen keeps holds its block's memory until the screen lets it go.
template <class T>
class Fabrica {
public:
    explicit Fabrica(qsizetype total) : quedan_(total) {}
    std::shared_ptr<T> hacer(T&& r) {
        sitio();
        bloque_->push_back(std::move(r));
        return std::shared_ptr<T>(dueno_, &bloque_->back());
    }
    std::shared_ptr<T> hacer(const T& r) {
        sitio();
        bloque_->push_back(r);
        return std::shared_ptr<T>(dueno_, &bloque_->back());
    }

private:
    void sitio() {
        if (bloque_ && bloque_->size() < bloque_->capacity()) return;
        const qsizetype n = std::clamp<qsizetype>(quedan_, 1, 256);
        quedan_ -= n;
        auto b = std::make_shared<std::vector<T>>();
        b->reserve(std::size_t(n));  // never grows past this: the records' addresses hold
        bloque_ = b.get();
        dueno_ = std::move(b);
    }
    qsizetype quedan_;
    std::vector<T>* bloque_ = nullptr;
    std::shared_ptr<void> dueno_;
};

// Reads a record and tells whether it fell back to the present moment.
template <class T, class Leer>
T leerUno(Leer& leer, const docstore::DocumentSnapshot& d, bool& movil) {
    const auto antes = Nube::_fechasPorDefecto;
    T r = leer(d);
    movil = Nube::_fechasPorDefecto != antes;
    return r;
}

// Records made ahead, on pool threads, from the runs of documents a read hands on while it goes
// on; the list made from its snapshot takes them for the documents the runs held.
template <class T, class K>
class Adelanto {
public:
    struct Tramo {
        std::vector<docstore::DocumentSnapshot> docs;
        std::vector<std::shared_ptr<T>> recs;
        std::vector<K> claves;
        std::vector<char> moviles;
    };

    // A run (on the reading thread): made on the pool.
    template <class Leer, class ClaveDe>
    static void recibir(const std::shared_ptr<Adelanto>& a, std::vector<docstore::DocumentSnapshot> docs, Leer leer,
                        ClaveDe claveDe) {
        auto t = std::make_shared<Tramo>();
        t->docs = std::move(docs);
        {
            std::lock_guard g(a->m_);
            a->tramos_.push_back(t);
            ++a->pendientes_;
        }
        QThreadPool::globalInstance()->start([a, t, leer, claveDe]() mutable {
            const std::size_t n = t->docs.size();
            t->recs.reserve(n);
            t->claves.reserve(n);
            t->moviles.reserve(n);
            Fabrica<T> f{qsizetype(n)};
            for (const auto& d : t->docs) {
                bool movil = false;
                t->recs.push_back(f.hacer(leerUno<T>(leer, d, movil)));
                t->claves.push_back(claveDe(*t->recs.back()));
                t->moviles.push_back(movil);
            }
            std::lock_guard g(a->m_);
            --a->pendientes_;
            a->listo_.notify_all();
        });
    }

    // Every run made (on the UI thread, once the read has answered).
    const std::vector<std::shared_ptr<Tramo>>& tramos() {
        std::unique_lock g(m_);
        listo_.wait(g, [&] { return pendientes_ == 0; });
        return tramos_;
    }

private:
    std::mutex m_;
    std::condition_variable listo_;
    std::vector<std::shared_ptr<Tramo>> tramos_;
    int pendientes_ = 0;
};

// The changes of several snapshots of one collection taken as one (a burst): for each document
// changed since the snapshot handled before, its latest version (none: removed). Incremental when
// every snapshot of the burst was; otherwise the last that was not is kept (its documents bring
// the content of the versions it showed first) and the changes after it.
struct Unidos {
    bool incremental = true;
    std::optional<QuerySnapshot> base;
    QHash<QString, std::optional<docstore::DocumentSnapshot>> cambios;
    void sumar(const QuerySnapshot& s) {
        if (!s.incremental()) {
            incremental = false;
            base = s;
            cambios.clear();
            return;
        }
        for (const docstore::DocumentChange& ch : s.changes())
            cambios.insert(ch.doc.id(), ch.type == docstore::DocumentChange::Type::Removed ? std::nullopt : std::optional(ch.doc));
    }
    // The content of that version of a document (d itself when it has it), when the burst
    // brought it; a listener that keeps versions holds the others as versions alone.
    const docstore::DocumentSnapshot* contenido(const docstore::DocumentSnapshot& d) const {
        if (d.hasData()) return &d;
        if (auto it = cambios.constFind(d.id()); it != cambios.constEnd() && *it && (*it)->hasData() && (*it)->sameVersion(d))
            return &**it;
        if (base)
            if (const auto* b = base->documents().find(d.id()); b && b->hasData() && b->sameVersion(d)) return b;
        return nullptr;
    }
};

// What the store read from each document of a collection: the version read and the record made
// from it, so that a later snapshot keeps the record of every document it did not change. For a
// list kept in an order, also the key and document of each position of the list as the store
// last made it.
template <class T, class K = char>
struct Lecturas {
    struct Entrada {
        // Keeps the version alive, so it cannot stand for another: the snapshot's own document,
        // which a listener that keeps versions holds without its content; one whose reading fell
        // back to the present moment keeps its content, to be read again.
        docstore::DocumentSnapshot doc;
        std::shared_ptr<T> rec;
        K clave{};
    };
    // In identifier order, as the snapshots hold their documents: a snapshot is paired with it
    // in one walk, and a document is found by a binary search.
    std::vector<Entrada> porId;
    // Documents whose reading fell back to the present moment: read again every time.
    QSet<QString> moviles;
    // Ordered lists: the position's key and document. A deque: the newest, the usual add, goes
    // in at the front without moving the rest.
    std::deque<std::pair<K, QString>> orden;
    // Records made ahead for the next snapshot, while its read went on.
    std::shared_ptr<Adelanto<T, K>> adelanto;
    // Made from a listener's snapshot: the next one can then be applied as its changes.
    bool deEscucha = false;
    // The list as the store left it, to tell whether someone else changed it since (the app's
    // inserts and removals change its size; its replacements and sorts are counted).
    qsizetype tamano = -1;
    const T* primero = nullptr;
    std::uint64_t cambiosAjenos = 0;
    // The last record of the list as the store left it: with the first and the size, what tells
    // a list that only had records put at its end (an import here, before its snapshots come).
    // Not a copy of the list: a copy shared with it makes the next change anywhere copy it whole.
    const T* ultimo = nullptr;
    // The last snapshot handled, and the documents whose content must be read again (records
    // changed in place whose document the listener holds as its version alone): their records
    // stay as they are, marked, until the content comes.
    std::optional<QuerySnapshot> ultima;
    std::vector<docstore::DocumentSnapshot> pedir;
    // Counts what was forgotten: content read for what was forgotten is not used.
    std::uint64_t generacion = 0;

    typename std::vector<Entrada>::iterator buscar(const QString& id) {
        return std::lower_bound(porId.begin(), porId.end(), id,
                                [](const Entrada& e, const QString& x) { return docstore::identifierLess(e.doc.id(), x); });
    }
    void hecha(const QList<std::shared_ptr<T>>& lista) {
        tamano = lista.size();
        primero = lista.isEmpty() ? nullptr : lista.constFirst().get();
        ultimo = lista.isEmpty() ? nullptr : lista.constLast().get();
        cambiosAjenos = cambiosDeListas;
    }
    bool sinCambiosAjenos(const QList<std::shared_ptr<T>>& lista) const {
        return !porId.empty() && lista.size() == tamano && std::size_t(tamano) == orden.size() &&
               (lista.isEmpty() ? nullptr : lista.constFirst().get()) == primero &&
               (lista.isEmpty() ? nullptr : lista.constLast().get()) == ultimo && cambiosAjenos == cambiosDeListas;
    }
    bool intacta(const QList<std::shared_ptr<T>>& lista) const { return deEscucha && sinCambiosAjenos(lista); }
    // The list as the store left it with records put at its end, and nothing else changed.
    bool conAnadidos(const QList<std::shared_ptr<T>>& lista) const {
        if (!deEscucha || porId.empty() || cambiosAjenos != cambiosDeListas || tamano <= 0 ||
            std::size_t(tamano) != orden.size() || lista.size() <= tamano)
            return false;
        return lista.constFirst().get() == primero && lista.at(tamano - 1).get() == ultimo;
    }
    // The snapshot holds exactly the versions read (as a listener's first snapshot that starts
    // from the load's reading does), and nothing was changed in place or reads "now".
    bool mismasVersiones(const QuerySnapshot& s) const {
        if (std::size_t(s.size()) != porId.size() || !moviles.isEmpty() || !cambiadosEnSitio<T>().isEmpty()) return false;
        auto it = porId.cbegin();
        for (const auto& d : s)
            if (!(it++)->doc.sameVersion(d)) return false;
        return true;
    }
    // The entries take the snapshot's documents of the same versions (mismasVersiones): the
    // reading's content goes once nothing else holds it.
    void tomarVersiones(const QuerySnapshot& s) {
        auto it = porId.begin();
        for (const auto& d : s) (it++)->doc = d.withoutData();
    }
    void olvidar() {
        const std::uint64_t g = generacion + 1;
        *this = {};
        generacion = g;
    }
};

// The replaced records are freed on a later turn of the event loop, after the screens have
// been rebuilt.
template <class T>
void soltarLuego(std::vector<std::shared_ptr<T>> viejos) {
    if (viejos.empty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [v = std::move(viejos)]() mutable { v.clear(); }, Qt::QueuedConnection);
}
template <class L>
void soltarDespues(L& lista, L nueva) {
    L vieja = std::exchange(lista, std::move(nueva));
    if (vieja.isEmpty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [v = std::move(vieja)]() mutable { v.clear(); }, Qt::QueuedConnection);
}

// The whole list made from the snapshot in its order. With reusar, a document at the version
// read before keeps its record unless that was changed in place. datos: where the content of
// documents held as versions alone is (the burst that brought them); a record changed in place
// whose content is nowhere keeps its record, marked, and its document goes to c.pedir.
template <class T, class K, class Leer, class ClaveDe>
QList<std::shared_ptr<T>> leerTodos(const QuerySnapshot& s, Lecturas<T, K>& c, bool reusar, Leer leer, ClaveDe claveDe,
                                    std::vector<std::pair<K, QString>>* claves = nullptr, const Unidos* datos = nullptr) {
    using Entrada = typename Lecturas<T, K>::Entrada;
    auto& cambiados = cambiadosEnSitio<T>();
    const auto& docs = s.documents();
    const qsizetype total = docs.size();
    // What each document gets: the record kept from before, or one read now (null until read).
    // Both lists are in identifier order: one walk pairs them.
    std::vector<Entrada> entradas(static_cast<std::size_t>(total));
    std::vector<qsizetype> aLeer, movilesHechos;
    // What each document to read is read from (its content, wherever it is).
    std::vector<const docstore::DocumentSnapshot*> fuentes;
    std::vector<std::shared_ptr<T>> siguenMarcados;
    qsizetype i = 0;
    auto viejo = c.porId.cbegin();
    // The records made ahead, in the snapshot's order as well: a run's document is used when it
    // is the very version the snapshot holds.
    static const std::vector<std::shared_ptr<typename Adelanto<T, K>::Tramo>> kNinguno;
    const auto adelanto = std::exchange(c.adelanto, nullptr);
    const auto& tramos = adelanto ? adelanto->tramos() : kNinguno;
    std::size_t tramo = 0, enTramo = 0;
    auto deAdelanto = [&](const docstore::DocumentSnapshot& d) -> bool {
        while (tramo < tramos.size()) {
            const auto& t = *tramos[tramo];
            if (enTramo >= t.docs.size()) {
                ++tramo;
                enTramo = 0;
                continue;
            }
            if (t.docs[enTramo].sameVersion(d)) {
                auto& e = entradas[std::size_t(i)];
                e.rec = t.recs[enTramo];
                e.clave = t.claves[enTramo];
                if (t.moviles[enTramo]) movilesHechos.push_back(i);
                ++enTramo;
                return true;
            }
            if (!docstore::identifierLess(t.docs[enTramo].id(), d.id())) return false;
            ++enTramo;
        }
        return false;
    };
    for (const auto& d : docs) {
        bool guardada = false;
        const Entrada* misma = nullptr;  // the entry of this very version, when there is one
        if (reusar) {
            if (viejo != c.porId.cend() && !viejo->doc.sameVersion(d)) {
                const QString id = d.id();
                while (viejo != c.porId.cend() && docstore::identifierLess(viejo->doc.id(), id)) ++viejo;
            }
            if (viejo != c.porId.cend() && viejo->doc.sameVersion(d)) misma = &*viejo++;
            guardada = misma && !cambiados.contains(misma->rec.get()) && (c.moviles.isEmpty() || !c.moviles.contains(d.id()));
            if (guardada) entradas[std::size_t(i)] = *misma;
        }
        if (!guardada && !deAdelanto(d)) {
            const docstore::DocumentSnapshot* f = datos ? datos->contenido(d) : (d.hasData() ? &d : nullptr);
            if (!f && misma && misma->doc.hasData()) f = &misma->doc;
            if (f) {
                aLeer.push_back(i);
                fuentes.push_back(f);
            } else if (misma) {
                entradas[std::size_t(i)] = *misma;
                siguenMarcados.push_back(misma->rec);
                c.pedir.push_back(d);
            } else {
                // Content nowhere and no record: one of its version alone, until the content comes.
                aLeer.push_back(i);
                fuentes.push_back(&d);
                c.pedir.push_back(d);
            }
        }
        ++i;
    }
    // The records to read, on several threads when they are many: a converter touches nothing
    // shared but the document it reads, and each thread makes its records in blocks of its own.
    // The work is taken in short runs, so that a thread the system holds back leaves its share
    // to the others.
    std::vector<char> moviles(aLeer.size(), 0);
    constexpr std::size_t kTramo = 2048;
    std::atomic<std::size_t> proximo{0};
    auto leerTramos = [&] {
        for (std::size_t desde; (desde = proximo.fetch_add(kTramo)) < aLeer.size();) {
            const std::size_t hasta = std::min(aLeer.size(), desde + kTramo);
            Fabrica<T> f(qsizetype(hasta - desde));
            for (std::size_t k = desde; k < hasta; ++k) {
                bool movil = false;
                auto& e = entradas[std::size_t(aLeer[k])];
                e.rec = f.hacer(leerUno<T>(leer, *fuentes[k], movil));
                e.clave = claveDe(*e.rec);
                moviles[k] = movil;
            }
        }
    };
    enHilos(aLeer.size() < 20'000 ? 1 : hilosDeLectura(), leerTramos);
    Lecturas<T, K> n;
    n.generacion = c.generacion;
    n.pedir = std::move(c.pedir);
    n.ultima = s;
    // A document that reads "now" keeps the content it is read from.
    std::vector<const docstore::DocumentSnapshot*> conContenido(std::size_t(total), nullptr);
    for (std::size_t k = 0; k < aLeer.size(); ++k)
        if (moviles[k]) {
            n.moviles.insert(docs[aLeer[k]].id());
            conContenido[std::size_t(aLeer[k])] = fuentes[k];
        }
    for (const qsizetype k : movilesHechos) n.moviles.insert(docs[k].id());
    QList<std::shared_ptr<T>> l;
    l.reserve(total);
    if (claves) claves->reserve(std::size_t(total));
    i = 0;
    for (const auto& d : docs) {
        auto& e = entradas[std::size_t(i)];
        // A listener's snapshot that is not incremental brings the content of the versions it
        // shows first: the entry keeps the version alone (the load's reading keeps its content
        // until the listener's first snapshot, whose versions the entries then take).
        if (const auto* con = conContenido[std::size_t(i)]) e.doc = *con;
        else if (!reusar) e.doc = d;
        else if (e.doc.hasData() || !e.doc.sameVersion(d)) e.doc = d.withoutData();
        ++i;
        if (claves) claves->emplace_back(e.clave, d.id());
        l.push_back(e.rec);
    }
    n.porId = std::move(entradas);
    if (!cambiados.isEmpty())
        for (const auto& e : c.porId) cambiados.remove(e.rec.get());
    for (const auto& r : siguenMarcados) cambiados.insert(r.get());
    n.deEscucha = reusar;
    c = std::move(n);
    return l;
}

// What a list does beside its records: nothing, for most.
struct SinMas {
    template <class L>
    void rehecha(const L&, L&) {}
    template <class L>
    void antesDeCambiar(const L&, bool) {}
    template <class L, class P>
    void puesto(const L&, const P*, P&) {}
};

// Materials, moulds and machines: a new record takes the photos of the record of its code or
// name before the snapshot (the later one's for two of one name); a kept record keeps its own.
template <class T, class Nombre>
struct ConFotos {
    using L = QList<std::shared_ptr<T>>;
    Nombre nombre;
    bool conservar = true;
    std::optional<QHash<QString, ListaFotos>> porNombre;

    // By name, the later one's for two of one name; a name whose records have no photos is left
    // out (a record of it takes none, and has none already).
    QHash<QString, ListaFotos> fotosPorNombre(const L& lista) const {
        QHash<QString, ListaFotos> f;
        for (const auto& m : lista) {
            if (!m->fotos.isEmpty()) f.insert(nombre(*m), m->fotos);
            else if (!f.isEmpty())
                if (auto it = f.find(nombre(*m)); it != f.end()) *it = ListaFotos();
        }
        return f;
    }
    void rehecha(const L& vieja, L& nueva) {
        if (!conservar) return;
        const auto fotos = fotosPorNombre(vieja);
        for (auto& m : nueva) {
            auto it = fotos.constFind(nombre(*m));
            if (it != fotos.constEnd()) m->fotos = *it;
        }
    }
    // A document added or removed (whose photos a new one of its name takes): the photos are
    // noted by name before the list changes.
    void antesDeCambiar(const L& lista, bool altasOBajas) {
        if (conservar && altasOBajas) porNombre.emplace(fotosPorNombre(lista));
    }
    void puesto(const L& lista, const std::shared_ptr<T>* viejo, std::shared_ptr<T>& nuevo) {
        if (!conservar) return;
        const QString n = nombre(*nuevo);
        if (porNombre) {
            auto it = porNombre->constFind(n);
            if (it != porNombre->constEnd()) nuevo->fotos = *it;
            return;
        }
        if (viejo && nombre(**viejo) == n) {
            nuevo->fotos = (*viejo)->fotos;
            return;
        }
        // Its name changed: another record of that name, the later one.
        for (auto it = lista.crbegin(); it != lista.crend(); ++it)
            if (nombre(**it) == n) {
                nuevo->fotos = (*it)->fotos;
                return;
            }
    }
};

// Keys and positions sorted stably by the keys, as a stable sort by antes would leave them.
// Dates (whole numbers that antes compares as numbers, one way or the other: the usual key) by
// their bytes, least significant first: a few passes over the array where a comparison sort of
// hundreds of thousands makes some twenty.
template <class K, class Antes>
void ordenarClaves(std::vector<std::pair<K, std::uint32_t>>& k, Antes antes) {
    auto porClave = [&](const auto& a, const auto& b) { return antes(a.first, b.first); };
    if constexpr (std::is_same_v<K, std::int64_t>) {
        const bool mayorPrimero = antes(K(2), K(1)), menorPrimero = antes(K(1), K(2));
        if (k.size() >= 4096 && mayorPrimero != menorPrimero) {
            // Each key as an unsigned number that grows in the list's order.
            auto orden = [&](K c) {
                const std::uint64_t u = std::uint64_t(c) ^ (std::uint64_t(1) << 63);
                return mayorPrimero ? ~u : u;
            };
            std::vector<std::pair<K, std::uint32_t>> otro(k.size());
            std::uint64_t todos1 = ~std::uint64_t(0), todos0 = 0;
            for (const auto& e : k) {
                todos1 &= orden(e.first);
                todos0 |= orden(e.first);
            }
            for (int byte = 0; byte < 8; ++byte) {
                const int corrido = byte * 8;
                // A byte every key has alike orders nothing.
                if (((todos1 >> corrido) & 0xff) == ((todos0 >> corrido) & 0xff)) continue;
                std::array<std::size_t, 257> cuenta{};
                for (const auto& e : k) ++cuenta[((orden(e.first) >> corrido) & 0xff) + 1];
                for (std::size_t b = 1; b < cuenta.size(); ++b) cuenta[b] += cuenta[b - 1];
                for (auto& e : k) otro[cuenta[(orden(e.first) >> corrido) & 0xff]++] = std::move(e);
                k.swap(otro);
            }
            return;
        }
    }
    std::stable_sort(k.begin(), k.end(), porClave);
}

// The whole list made again from the snapshot (keeping, with reusar, the record of every
// document left alone), sorted as keys and positions, which move cheaply, then put in place once.
template <class T, class K, class Leer, class ClaveDe, class Antes, class Mas>
void rehacerLista(QList<std::shared_ptr<T>>& lista, const QuerySnapshot& s, Lecturas<T, K>& c, bool reusar, Leer leer,
                  ClaveDe claveDe, Antes antes, const Unidos& unidos, Mas& mas) {
    using Pos = std::pair<K, QString>;
    std::vector<Pos> claves;
    claves.reserve(std::size_t(s.size()));
    QList<std::shared_ptr<T>> l = leerTodos(s, c, reusar, leer, claveDe, &claves, &unidos);
    std::vector<std::pair<K, std::uint32_t>> k;
    k.reserve(claves.size());
    for (std::size_t i = 0; i < claves.size(); ++i) k.emplace_back(claves[i].first, std::uint32_t(i));
    ordenarClaves(k, antes);
    QList<std::shared_ptr<T>> r;
    r.reserve(l.size());
    c.orden.clear();
    // Taken in the keys' order, which jumps all over both: each asked of the memory some steps
    // ahead, so that its wait overlaps the others'.
    constexpr std::size_t kAntes = 16;
    std::shared_ptr<T>* registros = l.data();
    for (std::size_t j = 0; j < k.size(); ++j) {
        if (j + kAntes < k.size()) {
            __builtin_prefetch(registros + k[j + kAntes].second, 1);
            __builtin_prefetch(&claves[k[j + kAntes].second], 1);
        }
        const std::uint32_t at = k[j].second;
        r.push_back(std::move(registros[at]));
        c.orden.push_back(std::move(claves[at]));
    }
    mas.rehecha(lista, r);
    soltarDespues(lista, std::move(r));
    c.hecha(lista);
    indices::avisarRehecha<T>(&c.orden);
}

// A list kept in order of a key (antes: strictly before), equal keys in document order, as a
// stable sort of the snapshot leaves them. A listener's snapshot that follows the one handled
// before (or a burst of them, unidos) changes only the records of the documents it changed and
// of those changed in place, as long as nobody else changed the list meanwhile: a few are each
// found and put by a binary search, many are merged into the list in one walk. Otherwise the
// list is made again whole, keeping the record of every document left alone. The indexes of
// the list (core/indices.h) are told either way.
template <class T, class K, class Leer, class ClaveDe, class Antes, class Mas = SinMas>
void manejarOrdenada(QList<std::shared_ptr<T>>& lista, const QuerySnapshot& s, Lecturas<T, K>& c, bool reusar, Leer leer,
                     ClaveDe claveDe, Antes antes, const Unidos* unidos = nullptr, Mas mas = {}) {
    using Pos = std::pair<K, QString>;
    using Entrada = typename Lecturas<T, K>::Entrada;
    auto va = [&](const Pos& a, const Pos& b) {
        if (antes(a.first, b.first)) return true;
        if (antes(b.first, a.first)) return false;
        return docstore::identifierLess(a.second, b.second);
    };
    auto& cambiados = cambiadosEnSitio<T>();
    Unidos solo;
    if (!unidos) {
        solo.sumar(s);
        unidos = &solo;
    }
    const bool incremental = unidos->incremental;
    if (reusar && !incremental && c.sinCambiosAjenos(lista) && c.mismasVersiones(s)) {
        // Nothing to make: the list stands, and the next snapshot can say what changed.
        c.tomarVersiones(s);
        c.ultima = s;
        c.deEscucha = true;
        indices::avisarCambios<T>({}, &c.orden);
        return;
    }
    // Records put at the list's end here (whose documents come in this snapshot or later): the
    // list is the store's again, as a list made from the snapshot would be, and then changes.
    const bool anadidos = reusar && incremental && !c.intacta(lista) && c.conAnadidos(lista);
    if (anadidos) {
        soltarLuego(std::vector<std::shared_ptr<T>>(lista.cbegin() + c.tamano, lista.cend()));
        lista.resize(c.tamano);
    }
    if (!(reusar && incremental && c.intacta(lista))) return rehacerLista(lista, s, c, reusar, leer, claveDe, antes, *unidos, mas);
    c.ultima = s;
    // Documents to read again: the changed ones, those changed in place, those that read "now".
    QHash<QString, std::optional<docstore::DocumentSnapshot>> rehacer = unidos->cambios;
    const bool habiaCambiados = !cambiados.isEmpty();
    if (habiaCambiados) {
        // Rare (a screen changed a record in place): looked for among all. Without its content
        // (a listener that keeps versions) the record stays, marked, until it is read again.
        std::vector<std::shared_ptr<T>> siguen;
        for (const auto& e : c.porId)
            if (cambiados.contains(e.rec.get()) && !rehacer.contains(e.doc.id())) {
                if (e.doc.hasData()) rehacer.insert(e.doc.id(), e.doc);
                else {
                    siguen.push_back(e.rec);
                    c.pedir.push_back(e.doc);
                }
            }
        cambiados.clear();
        for (const auto& r : siguen) cambiados.insert(r.get());
    }
    for (const QString& id : std::as_const(c.moviles))
        if (!rehacer.contains(id)) {
            auto e = c.buscar(id);
            if (e != c.porId.end() && e->doc.id() == id) rehacer.insert(id, e->doc);
        }
    // Each change: where its document stood, and the record it gets.
    struct Paso {
        QString id;
        std::optional<docstore::DocumentSnapshot> doc;  // none: removed
        qsizetype entrada = -1, at = -1;                // in porId and in the list; -1: not there
        std::shared_ptr<T> anterior, rec;
        Pos p;
        bool movil = false;
    };
    std::vector<Paso> pasos;
    pasos.reserve(std::size_t(rehacer.size()));
    bool altasOBajas = false;
    for (auto it = rehacer.cbegin(); it != rehacer.cend(); ++it) {
        Paso paso;
        paso.id = it.key();
        paso.doc = it.value();
        auto e = c.buscar(paso.id);
        if (e != c.porId.end() && e->doc.id() == paso.id) {
            paso.entrada = e - c.porId.begin();
            const Pos p{e->clave, paso.id};
            paso.at = std::lower_bound(c.orden.begin(), c.orden.end(), p, va) - c.orden.begin();
            if (paso.at >= qsizetype(c.orden.size()) || c.orden[std::size_t(paso.at)].second != paso.id) {
                // Not where it should be: make the whole list again.
                return rehacerLista(lista, s, c, true, leer, claveDe, antes, *unidos, mas);
            }
            paso.anterior = lista[paso.at];
            // The same version (a change of its metadata alone): nothing to read.
            if (paso.doc && !paso.doc->hasData() && e->doc.sameVersion(*paso.doc) && !cambiados.contains(paso.anterior.get()))
                continue;
        }
        if (paso.doc && !paso.doc->hasData()) {
            // Its content is not here (it comes read again).
            c.pedir.push_back(*paso.doc);
            continue;
        }
        altasOBajas = altasOBajas || !paso.doc || paso.entrada < 0;
        pasos.push_back(std::move(paso));
    }
    mas.antesDeCambiar(lista, altasOBajas);
    std::vector<std::shared_ptr<T>> viejos;
    std::vector<indices::Cambio<T>> avisos;
    avisos.reserve(pasos.size());
    // The entry keeps the snapshot's own document of that version (see Entrada).
    auto entradaDe = [&](const Paso& paso) {
        const docstore::DocumentSnapshot* v = paso.movil ? nullptr : s.documents().find(paso.id);
        if (paso.movil) return Entrada{*paso.doc, paso.rec, paso.p.first};
        return Entrada{v && v->sameVersion(*paso.doc) ? *v : paso.doc->withoutData(), paso.rec, paso.p.first};
    };
    for (Paso& paso : pasos) {
        if (paso.anterior) {
            viejos.push_back(paso.anterior);
            c.moviles.remove(paso.id);
        }
        if (!paso.doc) {
            avisos.push_back({paso.anterior, nullptr, paso.id});
            continue;
        }
        paso.rec = std::make_shared<T>(leerUno<T>(leer, *paso.doc, paso.movil));
        mas.puesto(lista, paso.anterior ? &paso.anterior : nullptr, paso.rec);
        paso.p = Pos{claveDe(*paso.rec), paso.id};
        if (paso.movil) c.moviles.insert(paso.id);
        avisos.push_back({paso.anterior, paso.rec, paso.id});
    }
    if (pasos.size() <= 32) {
        // A few: each found and put by a binary search (in the order of the hash, positions
        // found again after each).
        for (const Paso& paso : pasos) {
            qsizetype at = -1;
            auto e = c.buscar(paso.id);
            const bool habia = paso.entrada >= 0;
            if (habia) at = std::lower_bound(c.orden.begin(), c.orden.end(), Pos{e->clave, paso.id}, va) - c.orden.begin();
            if (!paso.doc) {
                if (habia) {
                    c.porId.erase(e);
                    lista.remove(at);
                    c.orden.erase(c.orden.begin() + at);
                }
                continue;
            }
            if (at >= 0 && c.orden[std::size_t(at)].first == paso.p.first) {
                lista[at] = paso.rec;  // the same place
            } else {
                if (at >= 0) {
                    lista.remove(at);
                    c.orden.erase(c.orden.begin() + at);
                }
                at = std::lower_bound(c.orden.begin(), c.orden.end(), paso.p, va) - c.orden.begin();
                lista.insert(at, paso.rec);
                c.orden.insert(c.orden.begin() + at, paso.p);
            }
            if (habia) *e = entradaDe(paso);
            else c.porId.insert(e, entradaDe(paso));
        }
    } else {
        // Many: the list, its positions and the entries made again, each new one's place found
        // by a binary search and every record left alone moved over in runs between them.
        std::vector<char> fuera(c.orden.size(), 0);
        std::vector<std::pair<qsizetype, const Paso*>> entran, porId;
        entran.reserve(pasos.size());
        porId.reserve(pasos.size());
        for (const Paso& paso : pasos) {
            if (paso.at >= 0) fuera[std::size_t(paso.at)] = 1;
            if (paso.doc) entran.emplace_back(0, &paso);
            porId.emplace_back(paso.entrada >= 0 ? paso.entrada : c.buscar(paso.id) - c.porId.begin(), &paso);
        }
        std::sort(entran.begin(), entran.end(), [&](const auto& a, const auto& b) { return va(a.second->p, b.second->p); });
        for (auto& [at, paso] : entran) at = std::lower_bound(c.orden.begin(), c.orden.end(), paso->p, va) - c.orden.begin();
        // By place; before an entry, the new ones that go before it, in identifier order.
        std::sort(porId.begin(), porId.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            const bool na = a.second->entrada < 0, nb = b.second->entrada < 0;
            if (na != nb) return na;
            return docstore::identifierLess(a.second->id, b.second->id);
        });
        QList<std::shared_ptr<T>> nueva;
        nueva.reserve(lista.size() + qsizetype(entran.size()));
        std::deque<Pos> orden;
        std::shared_ptr<T>* previa = lista.data();
        std::size_t i = 0;
        auto pasar = [&](std::size_t hasta) {
            for (; i < hasta; ++i)
                if (!fuera[i]) {
                    nueva.push_back(std::move(previa[i]));
                    orden.push_back(std::move(c.orden[i]));
                }
        };
        for (const auto& [at, paso] : entran) {
            pasar(std::size_t(at));
            nueva.push_back(paso->rec);
            orden.push_back(paso->p);
        }
        pasar(c.orden.size());
        std::vector<Entrada> entradas;
        entradas.reserve(c.porId.size() + entran.size());
        std::size_t j = 0;
        auto pasarEntradas = [&](std::size_t hasta) {
            for (; j < hasta; ++j) entradas.push_back(std::move(c.porId[j]));
        };
        for (const auto& [at, paso] : porId) {
            pasarEntradas(std::size_t(at));
            if (paso->entrada >= 0) ++j;  // the entry it replaces
            if (paso->doc) entradas.push_back(entradaDe(*paso));
        }
        pasarEntradas(c.porId.size());
        soltarDespues(lista, std::move(nueva));
        c.orden = std::move(orden);
        c.porId = std::move(entradas);
    }
    c.hecha(lista);
    // A record changed in place no longer shows what the indexes counted of it, nor does a list
    // that had other records.
    if (habiaCambiados || anadidos) indices::avisarRehecha<T>(&c.orden);
    else indices::avisarCambios<T>(avisos, &c.orden);
    soltarLuego(std::move(viejos));
}

}  // namespace lecturas
