#include "core/listas.h"

#include "settings/settings.h"

#include <algorithm>

ListaMateriales materiales = catalogoSemilla();
ListaMovimientos movimientos;
ListaProduccion produccion;
ListaEdiciones edicionesTurnos;
ListaMoldes listaMoldes;
ListaMaquinas listaMaquinas;
ListaOrdenes listaOrdenes;
ListaEventosOperador listaEventosOperador;
ListaUsuarios listaUsuarios{usuarioInicial()};

std::shared_ptr<Usuario> usuarioInicial() {
    return std::make_shared<Usuario>(QStringLiteral("admin"), settings::adminPassword(), QStringLiteral("Super Admin"));
}

void ordenarMovimientos(ListaMovimientos& l) {
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a->fechaHora > b->fechaHora; });
}
void ordenarProduccion(ListaProduccion& l) {
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a->fechaHora > b->fechaHora; });
}
void ordenarEdiciones(ListaEdiciones& l) {
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a->editadoEn > b->editadoEn; });
}
void ordenarOrdenes(ListaOrdenes& l) {
    // Plain code-unit comparison of the texts.
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) {
        return QStringView(a->fechaCreacion).compare(QStringView(b->fechaCreacion), Qt::CaseSensitive) > 0;
    });
}
void ordenarEventosOperador(ListaEventosOperador& l) {
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a->fechaHora > b->fechaHora; });
}

void reemplazarRegistroProduccion(const std::shared_ptr<RegistroProduccion>& viejo,
                                  const std::shared_ptr<RegistroProduccion>& nuevo) {
    qsizetype pos = -1;
    for (qsizetype i = 0; i < produccion.size(); ++i) {
        const auto& r = produccion[i];
        if (r == viejo || (viejo && !viejo->docId.isEmpty() && r->docId == viejo->docId)) {
            pos = i;
            break;
        }
    }
    if (pos >= 0) produccion[pos] = nuevo;
    else produccion.prepend(nuevo);
    ordenarProduccion(produccion);
}

void quitarMaterialDeListas(const QString& codigo) {
    materiales.removeIf([&](const auto& m) { return m->codigo == codigo; });
    movimientos.removeIf([&](const auto& m) { return m->codigo == codigo; });
}

void reiniciarListas() {
    materiales = catalogoSemilla();
    movimientos.clear();
    produccion.clear();
    edicionesTurnos.clear();
    listaMoldes.clear();
    listaMaquinas.clear();
    listaOrdenes.clear();
    listaEventosOperador.clear();
    listaUsuarios = {usuarioInicial()};
}
