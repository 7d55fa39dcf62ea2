#pragma once
// The main screen of a signed-in user on its own (no root, no sign-in), over the kit's company: shown once the
// listeners have brought the lists of the database (as after sign-in, which loads everything
// first), or without any database, when a test sets the lists itself and calls reconstruir()
// for a snapshot.
#include <QDeadlineTimer>

#include <functional>
#include <memory>

#include "core/modelo.h"
#include "inventory/principal/pantalla_inventario.h"
#include "pantallas.h"

namespace kit {

class InventarioSolo : public Pantallas {
protected:
    std::unique_ptr<PantallaInventario> pantalla;

    void TearDown() override {
        DialogoBase::cerrarTodos();
        pantalla.reset();
        girar();
        Pantallas::TearDown();
    }

    void sinBaseDatos() { Nube::usarBaseDatos(nullptr); }

    PantallaInventario* abrirInventario(const QString& rol = QStringLiteral("Admin"), bool esperarListas = true) {
        pantalla.reset();
        pantalla = std::make_unique<PantallaInventario>(std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), rol));
        if (esperarListas && Nube::baseDatos()) {
            const qsizetype nMat = leer(QStringLiteral("materiales")).size();
            const qsizetype nMaq = leer(QStringLiteral("maquinas")).size();
            const qsizetype nMol = leer(QStringLiteral("moldes")).size();
            EXPECT_TRUE(esperarQue([&] {
                return Nube::_numSubs() == 10 && materiales.size() == nMat && listaMaquinas.size() == nMaq &&
                       listaMoldes.size() == nMol;
            }));
        }
        pantalla->resize(1100, 720);
        pantalla->show();
        return pantalla.get();
    }

    // Work on a worker thread ends in real time, whatever the scripted clock does.
    static bool esperarHilo(const std::function<bool()>& listo, int ms = 10'000) {
        QDeadlineTimer tope(ms);
        while (!listo()) {
            if (tope.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            girar();
        }
        return true;
    }
};

}  // namespace kit
