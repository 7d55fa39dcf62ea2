// What the run-start checks decide: closed orders, shared runs, mould transfers, watchers, and
// an existing order brought up to the run that starts with it.
#include "production/reglas/arranque.h"

#include "core/textos.h"

#include "listas_limpias.h"

#include <gtest/gtest.h>

namespace {

// The rules take the time as an argument, so a fixed moment lets the stamps be compared to the
// exact text.
const FechaHora kAhora(QDateTime(QDate(2026, 12, 9), QTime(14, 5, 7)));

using Arranque = kit::ListasLimpias;

TEST_F(Arranque, OrdenCerrada) {
    OrdenProduccion o;
    o.numeroOrden = "123";
    // Only the exact words "Completed" and "Canceled" close an order. The last pair shows that
    // case matters: "completed" still counts as open.
    for (const auto& [estado, cerrada] : {std::pair{"Pending", false}, {"Running", false}, {"Completed", true},
                                          {"Canceled", true}, {"completed", false}}) {
        o.estado = estado;
        EXPECT_EQ(ordenCerrada(o), cerrada) << estado;
    }
    o.estado = "Completed";
    auto t = avisoOrdenCerrada(o);
    EXPECT_EQ(t.titulo, "Order already closed");
    EXPECT_EQ(t.texto, "Order #123 is Completed and cannot be loaded again. Nothing was saved. Create a new order if "
                       "this work has to run again.");
    EXPECT_EQ(t.confirmar, "OK");
    // An empty cancel text means there is nothing to choose: the notice has just its "OK".
    EXPECT_TRUE(t.cancelar.isEmpty());
    // The texts follow this global at each call, and the state inside the sentence is translated
    // too, while the order keeps its English value.
    idiomaActual = "es";
    EXPECT_EQ(avisoOrdenCerrada(o).texto, "La orden #123 está completada y no se puede cargar otra vez. No se guardó "
                                          "nada. Crea una orden nueva si este trabajo tiene que correr de nuevo.");
    o.estado = "Canceled";
    EXPECT_TRUE(avisoOrdenCerrada(o).texto.startsWith("La orden #123 está cancelada y"));
}

TEST_F(Arranque, CorridaCompartida) {
    Maquina m("M-02", "", "", 0, 0, "", "");
    // The name of whoever authorized it is kept as given, blanks included.
    ponerCorridaCompartida(m, QString(" Jefe "), kAhora);
    EXPECT_TRUE(m.usoOrdenCompartida);
    EXPECT_EQ(m.usoOrdenAutorizadaPor, " Jefe ");
    EXPECT_EQ(m.usoOrdenAutorizadaEn, "2026-12-09T14:05:07.000");
    // Without an authorization all three fields are cleared, so a new run on the same machine does
    // not inherit the approval of the one before.
    ponerCorridaCompartida(m, std::nullopt, kAhora);
    EXPECT_FALSE(m.usoOrdenCompartida);
    EXPECT_TRUE(m.usoOrdenAutorizadaPor.isEmpty() && m.usoOrdenAutorizadaEn.isEmpty());

    // A machine's name that looks like a placeholder is shown as it is.
    const auto t = textosAutorizacionCompartida("77", "M-%1");
    // Filling the text with chained arg calls would replace the %1 inside the machine's name with
    // the next value. The expected sentence shows the name untouched.
    EXPECT_EQ(t.dialogo.texto, "Order #77 is already running on M-%1. Only a supervisor or administrator can authorize "
                               "running it on two machines at the same time.");
    EXPECT_EQ(t.error, "Wrong user or password, or that user is not an administrator");
}

TEST_F(Arranque, TransferenciaDeMolde) {
    auto molde = [](const char* estado, const char* maquina) {
        Molde k("K1", "Cap", "", estado, "ana");
        k.maquina = maquina;
        return k;
    };
    // A question is needed only when the state is exactly "On machine" and the mould names a
    // machine other than the target. The names are compared without outer blanks or case, so "
    // m-02 " is M-02.
    const struct {
        Molde k;
        bool sinPregunta;
    } casos[] = {
        {molde("In rack", "M-01"), true},
        {molde("Maintenance", "M-01"), true},
        {molde("On machine", ""), true},
        {molde("On machine", " m-02 "), true},  // already on the target
        {molde("On machine", "M-01"), false},
        {molde("on machine", "M-01"), true},
    };
    for (const auto& c : casos) EXPECT_EQ(transferenciaSinPregunta(&c.k, "M-02"), c.sinPregunta) << c.k.estado.toStdString();
    // With no mould there is nothing to transfer, so null is accepted and asks nothing.
    EXPECT_TRUE(transferenciaSinPregunta(nullptr, "M-02"));

    const auto t = preguntaTransferenciaMolde(molde("On machine", "M-01"), "M-02");
    EXPECT_EQ(t.titulo, "Mold already in use");
    EXPECT_EQ(t.texto, "Mold K1 is already on machine M-01. Transfer it to machine M-02?");
    EXPECT_EQ(t.confirmar, "Transfer mold to machine M-02");
    idiomaActual = "es";
    EXPECT_EQ(preguntaTransferenciaMolde(molde("On machine", "M-01"), "M-02").texto,
              "El molde K1 ya está en la máquina M-01. ¿Transferirlo a la máquina M-02?");
}

TEST_F(Arranque, VigilantesPosibles) {
    ListaUsuarios u;
    for (auto [n, r] : {std::pair{"bob", "Operator"}, {"Ana", "Operator"}, {"Zed", "Admin"}, {"ana", "Operator"},
                        {"Carl", "operator"}, {"Beto", "Operator"}})
        u << std::make_shared<Usuario>(n, "x", r);
    // Only the exact role "Operator" counts, which leaves out Zed and Carl. The order is by
    // character code, capitals first, and "Ana" and "ana" remain two users.
    EXPECT_EQ(vigilantesPosibles(u), (QList<QString>{"Ana", "Beto", "ana", "bob"}));
    EXPECT_TRUE(vigilantesPosibles({}).isEmpty());
}

// An order with every kind of field the update treats differently: values to keep when the form is
// silent, such as 500 pieces and 25 lb, and marks of an earlier completion and release that must
// go.
OrdenProduccion ordenExistente() {
    OrdenProduccion o;
    o.id = "ORD-1";
    o.numeroOrden = "123";
    o.cliente = "Acme";
    o.parteNumero = "P-9";
    o.maquina = "M-01";
    o.cantidadPiezas = 500;
    o.cavidades = 4;
    o.disparoGramos = 9;
    o.requeridoLb = 25;
    o.estado = "Pending";
    o.creadaPor = "rosa";
    o.fechaCreacion = "2026-12-01T08:00:00.000";
    o.completadaEn = "x";
    o.liberadaMotivo = "Order change";
    o.liberadaPor = "jefe";
    o.liberadaEn = "2026-12-08T10:00:00.000";
    return o;
}

TEST_F(Arranque, OrdenExistenteSincronizada) {
    // The first fields are the input: whether the run is shared, the machine written on the order
    // and the one already running it. After the form come the expected results.
    struct Caso {
        const char* que;
        bool compartida;
        const char* maquinaOrden;
        const char* laCorre;
        FormularioCorrida f;
        const char* maquina;
        double gramos, requerido;
        const char* cliente;
    };
    FormularioCorrida vacio;
    FormularioCorrida conPeso;
    conPeso.piezas = 1000;
    conPeso.disparo = "12.5 g";
    conPeso.cliente = "Zeta";
    // A typed requirement wins over the calculated one, so 40 stays. Of "0.5 lb" just the number
    // is read, with no conversion, and the shot becomes 0.5.
    FormularioCorrida tecleado = conPeso;
    tecleado.requeridoLb = 40;
    tecleado.disparo = "0.5 lb";
    FormularioCorrida enorme = conPeso;
    // A 1 followed by 400 zeros is beyond the largest double, about 1.8e308. The order then keeps
    // its shot of 9 and its 25 lb, while the client from the same form is still taken.
    enorme.disparo = "1" + QString(400, '0');
    const Caso casos[] = {
        {"not shared: moves here", false, "M-01", "M-01", vacio, "M-02", 9, 25, "Acme"},
        {"shared: keeps its machine", true, "M-01", "M-03", vacio, "M-01", 9, 25, "Acme"},
        {"shared, none: the one that runs it", true, "", "M-03", vacio, "M-03", 9, 25, "Acme"},
        {"shared, none at all: this one", true, "", "", vacio, "M-02", 9, 25, "Acme"},
        {"required from pieces and shot", false, "M-01", "", conPeso, "M-02", 12.5, 1000 * 12.5 / 453.592, "Zeta"},
        {"required typed; shot read as digits", false, "M-01", "", tecleado, "M-02", 0.5, 40, "Zeta"},
        {"a shot too large to hold", false, "M-01", "", enorme, "M-02", 9, 25, "Zeta"},
    };
    for (const Caso& c : casos) {
        OrdenProduccion o = ordenExistente();
        o.maquina = c.maquinaOrden;
        // The run starts on M-02 in every case, so a result other than M-02 comes from the order
        // or from the machine already running it.
        const auto r = ordenSincronizada(o, {"M-02", c.compartida, c.laCorre, "ana", c.f}, kAhora);
        EXPECT_EQ(r.maquina, c.maquina) << c.que;
        EXPECT_DOUBLE_EQ(r.disparoGramos, c.gramos) << c.que;
        EXPECT_DOUBLE_EQ(r.requeridoLb, c.requerido) << c.que;
        EXPECT_EQ(r.cliente, c.cliente) << c.que;
        EXPECT_EQ(r.cantidadPiezas, c.f.piezas > 0 ? c.f.piezas : 500) << c.que;
        // None of these forms gives cavities, so the order's 4 must stay.
        EXPECT_EQ(r.cavidades, 4) << c.que;
    }

    // Every text of the form that is given replaces the order's; the run becomes its load.
    FormularioCorrida f;
    f.parteNombre = "Tapa";
    f.po = "PO-1";
    f.lote = "L7";
    f.ciclo = "12 s";
    f.cavidades = 8;
    f.moldeCodigo = "K1";
    f.materialCodigo = "PC0001";
    f.materialNombre = "PC Clear";
    const auto r = ordenSincronizada(ordenExistente(), {"M-02", false, "", "ana", f}, kAhora);
    // The form leaves the part number empty, and an empty text does not erase the order's own.
    EXPECT_EQ(r.parteNumero, "P-9");
    EXPECT_EQ(QStringList({r.parteNombre, r.po, r.lote, r.ciclo, r.moldeCodigo, r.materialCodigo, r.materialNombre}),
              QStringList({"Tapa", "PO-1", "L7", "12 s", "K1", "PC0001", "PC Clear"}));
    EXPECT_EQ(r.cavidades, 8);
    EXPECT_EQ(r.estado, "Running");
    EXPECT_EQ(r.cargadaEn, "2026-12-09T14:05:07.000");
    EXPECT_EQ(r.cargadaPor, "ana");
    // The order is running again, so what was noted when it was completed or released no longer
    // holds.
    EXPECT_TRUE(r.completadaEn.isEmpty() && r.liberadaMotivo.isEmpty() && r.liberadaPor.isEmpty() && r.liberadaEn.isEmpty());
    // Identity and origin stay as they were: the update changes the existing order and does not
    // make a new one.
    EXPECT_EQ(QStringList({r.id, r.numeroOrden, r.creadaPor, r.fechaCreacion}),
              QStringList({"ORD-1", "123", "rosa", "2026-12-01T08:00:00.000"}));
}

}  // namespace
