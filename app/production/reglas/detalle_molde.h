#pragma once
// What the mould detail shows, from the mould and the lists as they are at a rebuild: the machine
// it is mounted on and whether that machine waits, the material running there, the data card's
// rows, what each role is offered; and its deletion and photos, as plans.
#include "core/cambios.h"
#include "production/reglas/arranque.h"
#include "production/reglas/detalle_orden.h"

#include <QList>
#include <QString>
#include <memory>

// The machine the mould is mounted on: only "On machine" with a machine named, found by
// maquinaPorNombre; none otherwise.
std::shared_ptr<Maquina> maquinaDelMolde(const Molde& k);
// The material running there: only on a machine in use with a material text (materialDeMaquina,
// which may find none).
std::shared_ptr<MaterialAlmacen> materialDelMolde(const Molde& k);
// "WAITING on <machine> - <reason>", then " - <note>" when there is one (English only); empty
// unless the mould's machine is found and waits.
QString avisoEsperaMolde(const Molde& k);

// The data card, in order: code, mould number, part, client, machine, cavities (1 or more), rack,
// position, status, the three state buttons (for who may change the state), added by, notes.
// Rows with an empty value are left out.
QList<FilaDetalle> filasDetalleMolde(const Molde& k, const Usuario& u);

// What the screen offers the user beyond its rows.
struct AccionesMolde {
    bool eliminar = false;  // administrators
    bool editar = false;    // the production editors: the mould dialog and the photos
};
AccionesMolde accionesMolde(const Usuario& u);

// "Delete mold": the question, with the mould's code and name (English text, translated title and
// buttons; the go-ahead coral).
TextosDialogo preguntaBorrarMolde(const Molde& k);
// The mould leaves listaMoldes and its document and photo slots are deleted. Whether it is in use
// is not asked, and nothing that names it elsewhere changes.
Plan planBorrarMolde(const std::shared_ptr<Molde>& k);

// A photo at the end of the mould's photos, or the first one equal to foto taken out (nothing when
// it holds no such photo any more); then the photo slots saved.
Plan planAgregarFotoMolde(const std::shared_ptr<Molde>& k, const Foto& foto);
Plan planQuitarFotoMolde(const std::shared_ptr<Molde>& k, const Foto& foto);
