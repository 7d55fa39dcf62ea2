#pragma once
// Small line icons drawn in code, in any colour, for the screens of this app.
#include <QColor>
#include <QIcon>

class QWidget;

namespace iconos {

enum class Tipo {
    Persona, Personas, Candado, Ayuda, Salir, Subir, Bajar, Mas, Caja, Hoja, Brazo, Formas, Portapapeles,
    Fabrica, Historial, Globo, Entrar, Chevron, Atras, Empresa, Imagen, Basura, Lupa, Cerrar, Marca,
    Camara, Termometro, Impresora, Lapiz, FlechaAbajo, FlechaArriba, Cruce, Aviso, Pausa, Reanudar, Detener
};

QIcon icono(Tipo t, const QColor& color, int lado = 24);

// A round 40 x 40 avatar holding an icon; it lets clicks through to the card under it.
QWidget* avatar(Tipo t, QWidget* parent);

// A circular progress spinner, turning while shown.
QWidget* girador(const QColor& color, QWidget* parent = nullptr, int lado = 40);

inline QIcon persona(const QColor& c) { return icono(Tipo::Persona, c); }
inline QIcon candado(const QColor& c) { return icono(Tipo::Candado, c); }
inline QIcon ayuda(const QColor& c) { return icono(Tipo::Ayuda, c); }

}  // namespace iconos
