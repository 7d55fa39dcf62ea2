#pragma once
// The company's identity on screen: display name and logo, read live from the company's
// settings document, with built-in fallbacks; and the upload and removal of the logo.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "ui/imagenes.h"
#include "ui/pantalla.h"
#include "ui/tema.h"

struct EstiloNombreEmpresa {
    int px = 15;  // logical pixels, like every text of the app
    QFont::Weight peso = QFont::Normal;
    QColor color = tema::color(tema::grisNombre);
};

// One line with the company's display name, elided; "Warehouse Materials" without one.
QWidget* nombreEmpresa85(const EstiloNombreEmpresa& estilo, QWidget* parent = nullptr);
// The company logo at that height, or the fallback image.
QWidget* logoEncabezado85(const QByteArray& respaldo, int alto, QWidget* parent = nullptr);
// A 54-high preview of the company logo; takes no room while there is none.
QWidget* imagenLogoEmpresa(QWidget* parent = nullptr);

// The image picker behind the logo upload (the file-selection service's): the image's bytes
// (empty when the file could not be read), or none when nothing was picked. Replaceable so that
// tests pick without the service.
using SelectorImagen = std::function<QCoro::Task<std::optional<QByteArray>>(QWidget* contexto, int calidad,
                                                                             int anchoMaximo)>;
extern SelectorImagen elegirImagenLogo;

// Both give the message to show ("" for none); the caller shows it while its screen is up.
QCoro::Task<QString> _subirLogo85(QWidget* contexto);
QCoro::Task<QString> _quitarLogo85();

// The company-administration screen (administrators): the logo preview, upload and removal.
class PantallaEmpresa : public ui::Pantalla {
    Q_OBJECT
public:
    explicit PantallaEmpresa(QWidget* parent = nullptr);

private:
    QCoro::Task<> _subir();
    QCoro::Task<> _quitar();
    QWidget* _botonSubir = nullptr;
    QWidget* _botonQuitar = nullptr;
};
