#pragma once
// First run: asks for the company identifier, the root of all the company's data, and
// keeps it in the per-user preferences under "empresaId".
#include <QWidget>

#include "ui/pantalla.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PantallaPrimerUso : public ui::Pantalla {
    Q_OBJECT
public:
    explicit PantallaPrimerUso(QWidget* parent = nullptr);

    QLineEdit* campo() const { return campo_; }
    QString error() const;

signals:
    // The identifier was stored and is now the current company.
    void guardada(const QString& empresaId);

private:
    void continuar();
    void traducir();

    QLabel* titulo_;
    QLabel* explicacion_;
    QLabel* etiqueta_;
    QLineEdit* campo_;
    QLabel* error_;
    QPushButton* boton_;
    QPushButton* en_;
    QPushButton* es_;
};
