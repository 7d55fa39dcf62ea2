#pragma once
// The store's suites: the kit's company, named as these tests call its parts. Time stands still
// unless a test moves it (pasoMs).
#include "empresa.h"

class Tienda : public kit::Empresa {
protected:
    std::shared_ptr<docstore::MemoryServer>& servidor = server;

    static void girar(int = 0) { kit::girar(); }
    template <class Task>
    static bool terminar(Task& t, std::int64_t pasoMs = 0) {
        return kit::terminar(t, pasoMs);
    }
    template <class T>
    static T resultado(QCoro::Task<T>& t, std::int64_t pasoMs = 0) {
        return resultadoDe(t, pasoMs);
    }
    QList<docstore::DocumentSnapshot> todos(const QString& coleccion) { return leer(coleccion); }
};
