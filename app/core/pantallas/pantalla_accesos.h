#pragma once
// Who signed in and when: the newest entries of the access log, live.
#include <QWidget>

#include "docstore/reference.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

class PantallaAccesos : public QWidget {
    Q_OBJECT
public:
    explicit PantallaAccesos(QWidget* parent = nullptr);

    enum class Estado { Esperando, Error, Vacio, Lista };
    Estado estado() const { return _estado; }

private:
    void _mostrar(const docstore::QuerySnapshot& s);
    void _mostrarError();

    Estado _estado = Estado::Esperando;
    QStackedWidget* _paginas = nullptr;
    QLabel* _mensaje = nullptr;
    QWidget* _cargando = nullptr;
    QWidget* _contenido = nullptr;
    QVBoxLayout* _lista = nullptr;
    docstore::ListenerRegistration _sub;
};
