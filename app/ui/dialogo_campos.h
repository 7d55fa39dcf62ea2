#pragma once
// A form dialog whose answer is a struct of texts (a record's fields as typed): each field is
// bound to a member, the answer is the struct as the dialog opened with every field's text put in,
// and Save answers it only when the form's check finds no error (its red line otherwise).
#include "ui/campos.h"
#include "ui/dialogo.h"

#include <QLineEdit>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

template <class Campos>
class DialogoCampos : public Dialogo<Campos> {
public:
    DialogoCampos(QWidget* padre, Campos inicial) : Dialogo<Campos>(padre), inicial_(std::move(inicial)) {}

    // The texts the dialog opened with.
    const Campos& inicial() const { return inicial_; }

protected:
    // A labelled field added to en, showing and then giving the member's text.
    QLineEdit* campo(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre,
                     QString Campos::*miembro, bool numero = false) {
        QLineEdit* c = ui::campo(padre, en, etiqueta, nombre, numero, inicial_.*miembro);
        campos_.push_back({c, miembro});
        return c;
    }
    QLineEdit* primerCampo() const { return campos_.empty() ? nullptr : campos_.front().first; }

    // The answer: what the fields hold now, and what completar adds (a choice that is no field).
    virtual void completar(Campos&) const {}
    // The red line for the answer, none when it may be given.
    virtual std::optional<QString> revisar(const Campos& c) const = 0;

    void guardar() {
        Campos c = inicial_;
        for (const auto& [campo, miembro] : campos_) c.*miembro = campo->text();
        completar(c);
        if (const auto error = revisar(c)) {
            this->mostrarError(*error);
            return;
        }
        this->setFocus();
        this->responder(std::move(c));
    }

private:
    Campos inicial_;
    std::vector<std::pair<QLineEdit*, QString Campos::*>> campos_;
};

}  // namespace ui
