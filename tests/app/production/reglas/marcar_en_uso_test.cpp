// Marking in use by hand: an existing order picked fills the form (its mould and material found
// again by code, the material else by name), and what "Mark in use" then takes.
#include "production/reglas/marcar_en_uso.h"

#include "listas_limpias.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using MarcarEnUso = kit::ListasLimpias;

TEST_F(MarcarEnUso, LaOrdenElegidaLlenaElFormulario) {
    auto k1 = kit::molde("AB0001", "Cap"), k2 = kit::molde("AB0001", "Cap v2");
    listaMoldes = {k1, k2};
    auto pc = kit::material("PC0001", "PC", "2405"), otro = kit::material("PP0001", "PP", "H", 10);
    materiales = {pc, otro};
    auto o = kit::orden("ORD-1", "A-100", "Completed");
    o->cantidadPiezas = 0;
    o->cavidades = 4;
    o->disparoGramos = 12.5;
    o->requeridoLb = 55;
    o->moldeCodigo = "AB0001";
    o->materialCodigo = "XX";
    o->materialNombre = "PP H";
    FormularioMarcar f;
    f.textos.workCenter = "WC-1";
    f.textos.nota = "mine";
    f.textos.piezas = "9";
    const FormularioMarcar r = formularioMarcarConOrden(f, *o);
    EXPECT_EQ(r.textos.orden, "A-100");
    EXPECT_EQ(r.textos.piezas, "");  // below 1
    EXPECT_EQ(r.textos.cavidades, "4");
    EXPECT_EQ(r.textos.disparo, "12.5 g");
    EXPECT_EQ(r.textos.requerido, "55");
    EXPECT_EQ(r.textos.workCenter, "WC-1");
    EXPECT_EQ(r.textos.nota, "mine");
    EXPECT_EQ(r.molde, k2);        // the last of that code
    EXPECT_EQ(r.material, otro);   // no such code: by its full name
    o->materialNombre.clear();
    o->moldeCodigo = "ZZ";
    const FormularioMarcar sin = formularioMarcarConOrden(r, *o);
    EXPECT_FALSE(sin.molde || sin.material);  // a picked order may clear both

    // What "Mark in use" takes: the typed pounds alone, the numbers read, the mould and material picked.
    FormularioMarcar m;
    m.textos.orden = " a-100 ";
    m.textos.piezas = "12.5";
    m.textos.requerido = "40 lb";
    m.textos.disparo = "0.5 lb";
    m.molde = k1;
    m.material = pc;
    const ValoresConfiguracion v = valoresMarcar(m);
    EXPECT_EQ(v.orden, "a-100");
    EXPECT_EQ(v.corrida.piezas, 0);
    EXPECT_EQ(v.corrida.requeridoLb, 0);
    EXPECT_EQ(v.corrida.disparo, "0.5 lb");
    EXPECT_EQ(v.molde, k1);
    EXPECT_EQ(v.corrida.moldeCodigo, "AB0001");
    EXPECT_EQ(v.corrida.materialCodigo, "PC0001");
    EXPECT_EQ(v.corrida.materialNombre, "PC 2405");
}

}  // namespace
