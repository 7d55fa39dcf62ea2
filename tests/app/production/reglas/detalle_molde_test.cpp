// What the mould detail shows: the waiting banner, the material running where it is mounted, its
// rows and what each role is offered; its deletion and photos as plans.
#include "listas_limpias.h"
#include "plan_texto.h"
#include "production/reglas/detalle_molde.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

class DetalleMolde : public kit::ListasLimpias {};

// Three things are needed together: the state "On machine", a registered machine, and a waiting
// reason on it. The rows of the table take them away one at a time.
TEST_F(DetalleMolde, TheBannerNeedsTheMouldOnAWaitingMachine) {
    auto espera = kit::maquina("M-01");
    espera->esperaMotivo = "Waiting for material";
    espera->esperaNota = "2 bags";
    auto sinNota = kit::maquina("M-02");
    sinNota->esperaMotivo = "No operator";
    listaMaquinas << espera << sinNota << kit::maquina("M-03");
    // In the first row " m-01 " still finds M-01, as spaces and case are ignored in the search.
    // The banner prints the mould's own text, which is why the expected line has doubled spaces
    // around it. The note is joined only when there is one.
    const struct {
        const char *estado, *maquina, *banner;
    } casos[] = {
        {"On machine", " m-01 ", "WAITING on  m-01  - Waiting for material - 2 bags"},
        {"On machine", "M-02", "WAITING on M-02 - No operator"},
        {"In rack", "M-01", ""},
        {"Maintenance", "M-01", ""},
        {"On machine", "M-03", ""},
        {"On machine", "M-99", ""},
        {"On machine", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(avisoEsperaMolde(*kit::molde("AB0001", "Cap", c.estado, c.maquina)), c.banner) << c.estado << " " << c.maquina;
}

TEST_F(DetalleMolde, TheMaterialIsTheOneRunningWhereTheMouldIsMounted) {
    materiales << kit::material("PC0001", "PC", "2405");
    auto corre = kit::maquina("M-01", "100", "AB0001");
    corre->usoMaterial = "PC 2405";
    corre->usoMaterialCodigo = "PC0001";
    auto otro = kit::maquina("M-02", "101", "AB0002");
    // The run has a material text, but its code leads to nothing in the catalogue. The result is
    // null, since the function gives a catalogue entry and not a name.
    otro->usoMaterial = "Nylon";
    otro->usoMaterialCodigo = "NY0009";  // not in the catalogue
    auto parada = kit::maquina("M-03");
    parada->usoMaterial = "PC 2405";  // not in use
    listaMaquinas << corre << otro << parada;
    // The result is the very object in the catalogue, compared by pointer.
    EXPECT_EQ(materialDelMolde(*kit::molde("AB0001", "Cap", "On machine", "M-01")), materiales.first());
    EXPECT_EQ(materialDelMolde(*kit::molde("AB0002", "Lid", "On machine", "M-02")), nullptr);
    EXPECT_EQ(materialDelMolde(*kit::molde("AB0003", "Box", "On machine", "M-03")), nullptr);
    // M-01 does run AB0001 with this material, but the mould's own state says it is in the rack,
    // so the machine is not considered.
    EXPECT_EQ(materialDelMolde(*kit::molde("AB0001", "Cap", "In rack", "M-01")), nullptr);
    EXPECT_EQ(maquinaDelMolde(*kit::molde("AB0001", "Cap", "On machine", "m-01")), corre);
}

TEST_F(DetalleMolde, TheRowsAndWhatEachRoleIsOffered) {
    auto k = kit::molde("AB0001", "Cap", "On machine", "M-01");
    k->numeroMolde = "17";
    k->cliente = "Acme";
    k->rack = "R2";
    k->notas = "check vents";
    // Turns each row into one line of text. The status buttons get a mark in place of a value, so
    // the lists show both where that row stands and for whom it is missing.
    auto texto = [](const QList<FilaDetalle>& filas) {
        QStringList r;
        for (const auto& f : filas) r << (f.tipo == FilaDetalle::Tipo::Estados ? f.etiqueta + " [buttons]" : f.etiqueta + ": " + f.valor);
        return r;
    };
    const QStringList mecanico = {"Code: AB0001", "Mold number: 17", "Part: Cap", "Client / Company: Acme",
                                  "Machine: M-01", "Rack: R2", "Status: On machine", "Change status [buttons]",
                                  "Added by: ana", "Notes: check vents"};
    EXPECT_EQ(texto(filasDetalleMolde(*k, *kit::usuario("m", "1", "Mechanic"))), mecanico);
    // The Viewer's rows are the Mechanic's without the status buttons, with the order unchanged.
    QStringList visor = mecanico;
    visor.removeAll("Change status [buttons]");
    EXPECT_EQ(texto(filasDetalleMolde(*k, *kit::usuario("v", "1", "Viewer"))), visor);
    // Neither list above has a row for cavities or position, because those fields had no value.
    // Setting them makes the rows appear in their fixed places.
    k->cavidades = 4;
    k->posicion = "3";
    idiomaActual = "es";
    const QStringList es = texto(filasDetalleMolde(*k, *kit::usuario("e", "1", "Editor")));
    // Six rows starting at the fifth, the stretch where the new rows fall. "Cavities" and the
    // state's value stay in English in the Spanish list.
    EXPECT_EQ(es.mid(4, 6), QStringList({"Máquina: M-01", "Cavities: 4", "Rack: R2", "Posición: 3", "Estado: On machine",
                                         "Cambiar estado [buttons]"}));

    // Role names are matched exactly: "admin" gets nothing although "Admin" may do both. An Editor
    // may change a mould but not delete it.
    const struct {
        const char* rol;
        bool eliminar, editar;
    } roles[] = {{"Super Admin", true, true}, {"Admin", true, true}, {"Editor", false, true}, {"Mechanic", false, false},
                 {"Viewer", false, false}, {"Operator", false, false}, {"admin", false, false}};
    for (const auto& r : roles) {
        const AccionesMolde a = accionesMolde(*kit::usuario("x", "1", r.rol));
        EXPECT_EQ(a.eliminar, r.eliminar) << r.rol;
        EXPECT_EQ(a.editar, r.editar) << r.rol;
    }
}

TEST_F(DetalleMolde, TheDeletionAndThePhotosAsPlans) {
    auto k = kit::molde("AB0001", "Cap", "On machine", "M-01");
    listaMoldes << k;
    const TextosDialogo t = preguntaBorrarMolde(*k);
    EXPECT_EQ(t.titulo, "Delete mold");
    EXPECT_EQ(t.texto, "Are you sure you want to delete \"AB0001 - Cap\"?\n\nThis will permanently delete the mold. This cannot "
                       "be undone.");
    EXPECT_EQ(t.confirmar, "Delete");
    // Only the plan is checked, and it is not applied here: first the removal of the mould, then
    // its deletion.
    EXPECT_EQ(kit::lineas(planBorrarMolde(k)), QStringList({"quitar molde AB0001", "borrar molde AB0001"}));

    const Foto a(QByteArray("a")), b(QByteArray("b"));
    k->fotos = {a};
    const Plan mas = planAgregarFotoMolde(k, b);
    // The mould's new value holds both photos, but only the added one is to be stored, hence
    // "guardar 1 fotos".
    EXPECT_EQ(kit::lineas(mas), QStringList({"molde AB0001 = On machine en M-01", "guardar 1 fotos de AB0001"}));
    EXPECT_EQ(std::get<cambio::PonerMolde>(mas[0]).valor.fotos, ListaFotos({a, b}));
    // The earlier plan was not applied and the test sets both photos by hand, so that taking one
    // out has something left to keep.
    k->fotos = {a, b};
    const Plan menos = planQuitarFotoMolde(k, a);
    // The size is asserted first because the next lines index into the plan, and reading past its
    // end would be undefined.
    ASSERT_EQ(menos.size(), 2u);
    EXPECT_EQ(std::get<cambio::PonerMolde>(menos[0]).valor.fotos, ListaFotos({b}));
    EXPECT_TRUE(std::holds_alternative<cambio::GuardarFotosMolde>(menos[1]));
    // A photo taken out meanwhile: nothing to do.
    k->fotos = {b};
    EXPECT_TRUE(planQuitarFotoMolde(k, a).empty());
}

}  // namespace
