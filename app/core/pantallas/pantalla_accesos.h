#pragma once
// Who signed in and when: the newest entries of the access log, live.
#include "core/modelo.h"
#include "core/nube.h"
#include "ui/lista.h"
#include "ui/pantalla.h"

class QLabel;
class QStackedWidget;

class PantallaAccesos : public ui::Pantalla {
    Q_OBJECT
public:
    explicit PantallaAccesos(QWidget* parent = nullptr);

    enum class Estado { Esperando, Error, Vacio, Lista };
    Estado estado() const { return _estado; }
    // The entries shown, newest first.
    const ui::ModeloLista<Acceso>& entradas() const { return *_modelo; }

private:
    void _mostrar(const QList<Acceso>& accesos);
    void _mostrarError();

    Estado _estado = Estado::Esperando;
    QStackedWidget* _paginas = nullptr;
    QLabel* _mensaje = nullptr;
    QWidget* _cargando = nullptr;
    ui::ModeloLista<Acceso>* _modelo = nullptr;
    ui::VistaTarjetas* _vista = nullptr;
    Nube::Escucha _escucha;
};
