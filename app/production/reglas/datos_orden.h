#pragma once
// "Edit order data" of a machine's run: the order-sheet copy the machine holds (the order
// document is never changed), what its form shows and what a save writes. As every floor flow:
// the step (the machine as listed now, the answer so far → the form, a stop, or done) and the
// plan of a form saved. No field is required and no value refused.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QString>
#include <memory>
#include <optional>

// The form's texts as shown and typed, beside the material.
struct FormularioDatosOrden {
    QString parteNumero, parteNombre, cliente, po, lote, piezas, ciclo, cavidades, disparo, requerido, workCenter;
};
// The run's fields as the form opens: pieces and cavities empty below 1, the required pounds
// empty unless above 0.
FormularioDatosOrden formularioDatosOrdenInicial(const Maquina& m);

// The material as chosen in the form: the run's (materialDeMaquina) and untouched at first; a
// pick or the clear icon touches it (the clear icon leaves none).
struct MaterialDatosOrden {
    std::shared_ptr<MaterialAlmacen> material;
    bool tocado = false;
};
MaterialDatosOrden materialDatosOrdenInicial(const Maquina& m);
// The "Material" field: "<code> - <full name>" of the chosen material; untouched without a
// catalogue material, the run's usoMaterial; cleared, empty.
QString textoMaterialDatosOrden(const Maquina& m, const MaterialDatosOrden& e);

// What "Save" answers.
struct RespuestaDatosOrden {
    FormularioDatosOrden tecleado;
    MaterialDatosOrden material;
};

struct PasoDatosOrden {
    enum class Tipo { Pregunta, Detenida, Lista };
    Tipo tipo = Tipo::Detenida;
    TextosDialogo textos;  // the form's title "Order data - <machine>" and its buttons
    FormularioDatosOrden inicial;
    MaterialDatosOrden material;
    QString textoMaterial;  // the "Material" field as it opens
    QString aviso;  // why it stopped, when the user is to be told
};
// m: the machine as listed now (null: gone). The form until answered; a stop when cancelled or
// when the machine left the register meanwhile (with its notice); else done.
PasoDatosOrden pasoDatosOrden(const Maquina* m, const std::optional<RespuestaDatosOrden>& respuesta, bool cancelada);

// The run's fields from the form: the fields typed differently from what the form opened with
// (inicial), the others as the machine (as listed now) shows them, all trimmed, the numbers read
// (0 when not a number); the material only when touched, taken again from the catalogue by code.
// Then the machine saved.
Plan planDatosOrden(const std::shared_ptr<Maquina>& actual, const FormularioDatosOrden& inicial,
                    const RespuestaDatosOrden& r);
