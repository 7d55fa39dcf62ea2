#pragma once
// Marking an idle machine in use by hand ("Mark <machine> in use" on its screen): the twin of the
// set-up after a stock out (production/reglas/configuracion.h), whose questions and writes it
// shares. Its form starts empty and takes any order, mould and catalogue material; the run is
// marked as started by hand.
#include "production/reglas/configuracion.h"

// What the set-up flow is handed for a machine marked in use by hand: no stock out, so nothing
// delivered, locked or confirmed beforehand.
SalidaAMaquina marcaAMano(std::shared_ptr<Maquina> m, const QString& usuario);

// The form: the texts (its moldeCodigo unused), and the mould and material chosen.
struct FormularioMarcar {
    FormularioConfiguracion textos;
    std::shared_ptr<Molde> molde;              // none: "No mold"
    std::shared_ptr<MaterialAlmacen> material;  // none until one is picked
};

// An existing order picked fills the form: its number and sheet texts, pieces and cavities
// when 1 or more, its shot weight in grams and its pounds when above 0, its mould (the last of
// that exact code) and its material (the last of that exact code, else the last whose full name
// or name is the order's material name), each none when not found. Work center and note stay.
FormularioMarcar formularioMarcarConOrden(const FormularioMarcar& f, const OrdenProduccion& o);

// What "Mark in use" takes from the form: the texts trimmed, the numbers read (0 when not given).
ValoresConfiguracion valoresMarcar(const FormularioMarcar& f);
