#pragma once
// The help screen: the built-in user manuals, one chip per manual, in the current
// language, with a print button for the manual shown.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

#include "core/manuales.h"
#include "core/modelo.h"
#include "ui/pantalla.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

class PantallaAyuda : public ui::Pantalla {
    Q_OBJECT
public:
    // Opens on the manual of the user's role; with no user (the sign-in screen), on
    // the main manual. The chip shows the user's name, else the signed-in user's.
    explicit PantallaAyuda(std::shared_ptr<Usuario> usuario = nullptr, QWidget* parent = nullptr);

    // Key of the manual shown; set at the start and by the chips.
    QString clave;
    // The manual whose key is clave, else the main manual.
    const ManualM& manual() const;

    // Prints the manual shown (the print button).
    QCoro::Task<void> imprimir();

private:
    void _reconstruir();
    QWidget* _cajaAyuda(const QString& titulo, const std::vector<PasoM>& items, QRgb acento);
    QWidget* _pagina();

    std::shared_ptr<Usuario> usuario_;
    QPointer<QWidget> contenido_;
};
