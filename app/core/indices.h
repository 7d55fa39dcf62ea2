#pragma once
// Figures over a whole list (groups, totals, the records of one key), kept as indexes that the
// store updates by the documents that changed instead of recomputed from every record on each
// change. One index per question, shared by the screens that ask it.
//
// How it holds together:
//  - The store tells every index of a list what it did to it: the records that left and came in
//    (avisarCambios), or that the list was made again (avisarRehecha). It then notes the list as
//    it left it (its huella).
//  - An index is lazy: a list made again only marks it, and it is made when next asked.
//  - Asked, an index first checks that the list is still as the store left it and that no record
//    of it was changed in place (marcarCambiado); if not (a screen inserted a record, a test set
//    the list), it is made again from the list as it stands. So it always answers what a full
//    recomputation over the list would.
//  - A group keeps its members in the list's order (the list's key, then the document's
//    identifier, as the store sorts), and its figures are made again from its members in that
//    order when it changed: a sum adds the same numbers in the same order as a walk of the list.
#include "core/listas.h"

#include "docstore/reference.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace indices {

// The order each list keeps: a key per record compared by antes, equal keys in identifier order.
template <class T>
struct Orden {  // the lists kept as delivered: identifier order
    using Clave = char;
    static Clave clave(const T&) { return 0; }
    static bool antes(Clave, Clave) { return false; }
};
struct PorFecha {
    using Clave = std::int64_t;
    static bool antes(Clave a, Clave b) { return a > b; }  // newest first
};
template <>
struct Orden<Movimiento> : PorFecha {
    static Clave clave(const Movimiento& m) { return m.fechaHora.usDesdeEpoch(); }
};
template <>
struct Orden<RegistroProduccion> : PorFecha {
    static Clave clave(const RegistroProduccion& r) { return r.fechaHora.usDesdeEpoch(); }
};
template <>
struct Orden<EdicionTurno> : PorFecha {
    static Clave clave(const EdicionTurno& e) { return e.editadoEn.usDesdeEpoch(); }
};
template <>
struct Orden<EventoOperador> : PorFecha {
    static Clave clave(const EventoOperador& e) { return e.fechaHora.usDesdeEpoch(); }
};
template <>
struct Orden<OrdenProduccion> {
    using Clave = QString;  // compared as text, greatest first
    static Clave clave(const OrdenProduccion& o) { return o.fechaCreacion; }
    static bool antes(const Clave& a, const Clave& b) { return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) > 0; }
};

// A position of the list as the store made it: the record's key and its document.
template <class T>
using Posicion = std::pair<typename Orden<T>::Clave, QString>;
template <class T>
using Posiciones = std::deque<Posicion<T>>;

// The module-level list of records of type T (core/indices.cpp).
template <class T>
QList<std::shared_ptr<T>>& lista();
template <>
QList<std::shared_ptr<MaterialAlmacen>>& lista();
template <>
QList<std::shared_ptr<Movimiento>>& lista();
template <>
QList<std::shared_ptr<RegistroProduccion>>& lista();
template <>
QList<std::shared_ptr<EdicionTurno>>& lista();
template <>
QList<std::shared_ptr<Molde>>& lista();
template <>
QList<std::shared_ptr<Maquina>>& lista();
template <>
QList<std::shared_ptr<OrdenProduccion>>& lista();
template <>
QList<std::shared_ptr<EventoOperador>>& lista();

// A change the store made: the record that left (null for a new document) and the one that came
// in (null for a removed document), of one document.
template <class T>
struct Cambio {
    std::shared_ptr<T> antes, despues;
    QString id;
};

// Follows one list: the store tells it of every change it makes to it.
template <class T>
class Seguidor {
public:
    Seguidor();
    virtual ~Seguidor();
    Seguidor(const Seguidor&) = delete;
    Seguidor& operator=(const Seguidor&) = delete;
    // The list was made again: anything may differ.
    virtual void rehecha() = 0;
    // These documents changed, and nothing else.
    virtual void cambiada(const std::vector<Cambio<T>>& cambios) = 0;
};

namespace detalle {
// What identifies a list's state without walking it.
struct Huella {
    const void* datos = nullptr;
    qsizetype tamano = -1;
    const void* primero = nullptr;
    const void* ultimo = nullptr;
    std::uint64_t cambios = 0;
    bool operator==(const Huella&) const = default;
};
template <class T>
Huella huellaDe(const QList<std::shared_ptr<T>>& l) {
    return {l.constData(), l.size(), l.isEmpty() ? nullptr : l.constFirst().get(),
            l.isEmpty() ? nullptr : l.constLast().get(), cambiosDeListas};
}
template <class T>
struct Estado {
    std::vector<Seguidor<T>*> seguidores;
    Huella huella;                          // the list as the store last left it
    const Posiciones<T>* posiciones = nullptr;  // its positions then (null: not known)
    std::uint64_t version = 0;              // every change the store made to it
};
template <class T>
Estado<T>& estado() {
    static Estado<T> e;
    return e;
}
}  // namespace detalle

template <class T>
Seguidor<T>::Seguidor() {
    detalle::estado<T>().seguidores.push_back(this);
}
template <class T>
Seguidor<T>::~Seguidor() {
    auto& s = detalle::estado<T>().seguidores;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

// --- What the store calls once it has changed a list (posiciones: the list's positions as it
// keeps them, aligned with the list, or null when it keeps none).
template <class T>
void avisarRehecha(const Posiciones<T>* posiciones) {
    auto& e = detalle::estado<T>();
    e.huella = detalle::huellaDe(lista<T>());
    e.posiciones = posiciones;
    ++e.version;
    for (auto* s : e.seguidores) s->rehecha();
}
template <class T>
void avisarCambios(const std::vector<Cambio<T>>& cambios, const Posiciones<T>* posiciones) {
    auto& e = detalle::estado<T>();
    e.huella = detalle::huellaDe(lista<T>());
    e.posiciones = posiciones;
    if (cambios.empty()) return;
    ++e.version;
    for (auto* s : e.seguidores) s->cambiada(cambios);
}

// The list is as the store left it, and no record of it was changed in place since.
template <class T>
bool comoLaDejoLaTienda() {
    const auto& e = detalle::estado<T>();
    return e.huella == detalle::huellaDe(lista<T>()) && cambiadosEnSitio<T>().isEmpty();
}

// Records of a list grouped by a key (a record may be in no group). Each group keeps its members
// in the list's order and its figures (F) made from them in that order by hacer, made again only
// when the group changed. K is ordered by operator< and hashed by qHash.
template <class T, class K, class F>
class Grupos : public Seguidor<T> {
public:
    using Clave = typename Orden<T>::Clave;
    struct Miembro {
        Clave clave;
        QString id;  // "" for a list not as the store left it: then in list order
        std::shared_ptr<T> rec;
    };
    struct Grupo {
        std::vector<Miembro> miembros;
        std::uint64_t version = 0;  // changes whenever the group does (never back to a value it had)
        // The members' records in list order.
        QList<std::shared_ptr<T>> registros() const {
            QList<std::shared_ptr<T>> l;
            l.reserve(qsizetype(miembros.size()));
            for (const auto& m : miembros) l.push_back(m.rec);
            return l;
        }
        const F& figuras() const { return figuras_; }

    private:
        friend class Grupos;
        F figuras_{};
        bool sucio_ = true;
    };

    // claveDe: the record's group, or none.
    using ClaveDe = std::function<std::optional<K>(const T&)>;
    // hacer: the group's figures from its members in list order.
    using Hacer = std::function<F(const std::vector<Miembro>&)>;
    Grupos(ClaveDe claveDe, Hacer hacer) : claveDe_(std::move(claveDe)), hacer_(std::move(hacer)) {}

    // The groups in key order, current.
    const std::map<K, Grupo>& grupos() {
        alDia();
        for (auto& [k, g] : grupos_) figurasDe(g);
        return grupos_;
    }
    // One group, current; null when no record has that key.
    const Grupo* grupo(const K& k) {
        alDia();
        auto it = grupos_.find(k);
        if (it == grupos_.end()) return nullptr;
        figurasDe(it->second);
        return &it->second;
    }
    // Changes whenever a group changed.
    std::uint64_t version() {
        alDia();
        return version_;
    }
    // The keys of the groups that changed (came, went or changed) after version desde, current;
    // false when the index cannot tell (it was made again since, or too much changed): then
    // every group must be looked at.
    bool cambiadosDesde(std::uint64_t desde, std::vector<K>& claves) {
        alDia();
        claves.clear();
        if (desde < rehechoEn_ || (!registro_.empty() && desde + 1 < registro_.front().first)) return false;
        for (auto it = registro_.rbegin(); it != registro_.rend() && it->first > desde; ++it) claves.push_back(it->second);
        std::sort(claves.begin(), claves.end());
        claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
        return true;
    }
    // The key a record is grouped by depends on something outside it (the day): everything
    // is grouped again at the next question.
    void reagrupar() { pendiente_ = true; }

    void rehecha() override { pendiente_ = true; }
    void cambiada(const std::vector<Cambio<T>>& cambios) override {
        if (pendiente_ || posicional_) {
            pendiente_ = true;
            return;
        }
        for (const auto& c : cambios) {
            if (c.antes) quitar(*c.antes, c.id);
            if (c.despues) poner(c.despues, c.id);
        }
    }

private:
    void alDia() {
        if (!pendiente_) {
            if (comoLaDejoLaTienda<T>()) return;
            // Grouped from the list as it stands: again only when it or a mark changed since.
            if (posicional_ && huellaPosicional_ == detalle::huellaDe(lista<T>()) && marcasVistas_ == marcasEnSitio<T>()) return;
        }
        rehacer();
    }

    // Everything again from the list, with the store's positions when it is as the store left it.
    void rehacer() {
        const auto& l = lista<T>();
        const auto& e = detalle::estado<T>();
        const Posiciones<T>* pos = comoLaDejoLaTienda<T>() && e.posiciones && qsizetype(e.posiciones->size()) == l.size()
                                       ? e.posiciones
                                       : nullptr;
        grupos_.clear();
        QHash<K, Grupo*> rapido;
        for (qsizetype i = 0; i < l.size(); ++i) {
            const auto& r = l[i];
            if (!r) continue;
            const std::optional<K> k = claveDe_(*r);
            if (!k) continue;
            Grupo*& g = rapido[*k];
            if (!g) g = &grupos_[*k];
            g->miembros.push_back({pos ? (*pos)[std::size_t(i)].first : Orden<T>::clave(*r), pos ? (*pos)[std::size_t(i)].second : QString(), r});
        }
        ++version_;
        for (auto& [k, g] : grupos_) g.version = version_;
        registro_.clear();
        rehechoEn_ = version_;
        posicional_ = !pos;
        huellaPosicional_ = detalle::huellaDe(l);
        marcasVistas_ = marcasEnSitio<T>();
        pendiente_ = false;
    }

    static bool va(const Miembro& a, const Clave& clave, const QString& id) {
        if (Orden<T>::antes(a.clave, clave)) return true;
        if (Orden<T>::antes(clave, a.clave)) return false;
        return docstore::identifierLess(a.id, id);
    }

    void quitar(const T& r, const QString& id) {
        const std::optional<K> k = claveDe_(r);
        if (!k) return;
        auto it = grupos_.find(*k);
        if (it == grupos_.end()) return;
        auto& m = it->second.miembros;
        const Clave clave = Orden<T>::clave(r);
        auto at = std::lower_bound(m.begin(), m.end(), std::pair(clave, id),
                                   [](const Miembro& a, const auto& b) { return va(a, b.first, b.second); });
        if (at == m.end() || at->id != id) {
            pendiente_ = true;  // not where it should be: all again
            return;
        }
        m.erase(at);
        ++version_;
        anotar(*k);
        if (m.empty()) {
            grupos_.erase(it);
            return;
        }
        it->second.version = version_;
        it->second.sucio_ = true;
    }

    void poner(const std::shared_ptr<T>& r, const QString& id) {
        const std::optional<K> k = claveDe_(*r);
        if (!k) return;
        Grupo& g = grupos_[*k];
        const Clave clave = Orden<T>::clave(*r);
        auto at = std::lower_bound(g.miembros.begin(), g.miembros.end(), std::pair(clave, id),
                                   [](const Miembro& a, const auto& b) { return va(a, b.first, b.second); });
        g.miembros.insert(at, Miembro{clave, id, r});
        g.version = ++version_;
        g.sucio_ = true;
        anotar(*k);
    }

    // The last changes, for cambiadosDesde.
    void anotar(const K& k) {
        if (registro_.size() >= 512) registro_.pop_front();
        registro_.emplace_back(version_, k);
    }

    void figurasDe(Grupo& g) {
        if (!g.sucio_) return;
        g.figuras_ = hacer_(g.miembros);
        g.sucio_ = false;
    }

    ClaveDe claveDe_;
    Hacer hacer_;
    std::map<K, Grupo> grupos_;
    std::uint64_t version_ = 0;
    std::uint64_t rehechoEn_ = 0;
    std::deque<std::pair<std::uint64_t, K>> registro_;
    bool pendiente_ = true;
    bool posicional_ = false;
    detalle::Huella huellaPosicional_;
    std::uint64_t marcasVistas_ = 0;
};

}  // namespace indices
