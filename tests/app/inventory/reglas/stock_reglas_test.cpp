// The stock dialogs' rules: mould codes, the stock-in check, the stock-out check order with its
// questions, the status lines, and what a stock out changes and saves in each machine case.
#include "listas_limpias.h"
#include "core/textos.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/reglas/entrada.h"
#include "inventory/reglas/salida.h"
#include "plan_texto.h"
#include "production/vocabulario.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace {

// The defaults give a mould that sits in the rack and is on no machine. The machine is set apart,
// as the constructor does not take it.
std::shared_ptr<Molde> molde(const QString& codigo, const QString& nombre = {}, const QString& numero = {},
                             const QString& estado = QStringLiteral("In rack"), const QString& maquina = {}) {
    auto k = std::make_shared<Molde>(codigo, nombre, numero, estado, QStringLiteral("ana"));
    k->maquina = maquina;
    return k;
}

std::shared_ptr<Maquina> maquina(const QString& nombre, bool enUso = false, const QString& orden = {},
                                 const QString& moldeCodigo = {}) {
    // Brand, model and capacity are the same for all machines made here. Later cases expect them
    // back in the list row and in the movement, so changing them breaks those expectations.
    auto m = std::make_shared<Maquina>(nombre, QStringLiteral("Norpress"), QStringLiteral("X200"), 150, 2019,
                                       QStringLiteral("ana"), QString());
    m->enUso = enUso;
    m->usoOrden = orden;
    m->usoMoldeCodigo = moldeCodigo;
    return m;
}

std::shared_ptr<OrdenProduccion> orden(const QString& numero, const QString& estado) {
    auto o = std::make_shared<OrdenProduccion>();
    o->numeroOrden = numero;
    o->estado = estado;
    return o;
}

// The rules under test look up machines, moulds and orders in program-wide lists, not in
// arguments, so a case sets its scene by filling those lists. A case that needs the usual floor
// calls planta itself.
class StockReglas : public kit::ListasLimpias {
protected:

    // The floor of most cases: an idle M-01, M-02 running A-100 with mould TA0001, M-03 in use
    // without an order; three moulds; a completed, a cancelled and a pending order.
    void planta() {
        // Cases reach these by position, such as listaMaquinas[1] for M-02 and listaMoldes[0] for
        // TA0001, so new entries belong at the end. The tie between M-02 and TA0001 is written on
        // both sides, on the machine and on the mould.
        listaMaquinas = {maquina("M-01"), maquina("M-02", true, "A-100", "TA0001"), maquina("M-03", true)};
        // "77" is both the mould number of CA0001 and the code of a later mould, to show which
        // match wins. CA0002 says "On machine" but names none, so it must not count as taken.
        listaMoldes = {molde("TA0001", "Tabla", "12", "On machine", "M-02"), molde("CA0001", "Cap", "77"),
                       molde("77", "Code wins"), molde("CA0002", "Cap 2", "", "On machine", "")};
        listaOrdenes = {orden("C-1", "Completed"), orden("X-9", "Canceled"), orden("P-1", "Pending")};
    }
};

TEST_F(StockReglas, CantidadDeEntrada) {
    // 1e308 is a valid number by itself, but added to the largest double it gives infinity, so the
    // check has to look at the resulting stock and not just at the typed amount. Negative stock is
    // no obstacle: 5 on top of -20 is accepted.
    const double max = std::numeric_limits<double>::max();
    const struct {
        const char* texto;
        double stock;
        std::optional<double> esperado;
    } casos[] = {
        {" 12.5 ", 100, 12.5}, {"0", 100, std::nullopt},     {"-3", 100, std::nullopt},  {"abc", 100, std::nullopt},
        {"", 100, std::nullopt}, {"12,5", 100, std::nullopt}, {"nan", 100, std::nullopt}, {"1e999", 100, std::nullopt},
        {"1e308", max, std::nullopt},  // the sum overflows
        {"5", -20, 5},
    };
    for (const auto& c : casos) EXPECT_EQ(revisarEntrada(QString::fromUtf8(c.texto), c.stock), c.esperado) << c.texto;
}

TEST_F(StockReglas, EntradaSubeElStockYGuardaMaterialYLuegoMovimiento) {
    auto m = std::make_shared<MaterialAlmacen>("AB0001", "ABS", 100, "2026-01-01");
    m->grado = "750";
    materiales = {m};
    const FechaHora t = FechaHora::desdeUs(1'767'225'600'000'000);
    const Plan p = planEntrada(m, 12.5, "Maria", t);
    // The plan is first read as text, step by step, and applied further down. 100 + 12.5 gives the
    // new stock, while the saving step carries the difference, +12.5, and goes together with its
    // movement.
    EXPECT_EQ(kit::lineas(p), QStringList({"material AB0001 = 112.5 lb", "+movimiento IN 12.5",
                                              "guardar stock AB0001 +12.5 con su movimiento"}));
    // A movement already in the list shows where the new one goes: to the front, with the old one
    // kept behind it.
    movimientos = {std::make_shared<Movimiento>()};
    aplicarPlan(p);
    EXPECT_EQ(m->cantidad, 112.5);
    ASSERT_EQ(movimientos.size(), 2);
    const Movimiento& mv = *movimientos.first();
    EXPECT_EQ(mv.fechaHora, t);
    EXPECT_EQ(mv.codigo, "AB0001");
    // Name and grade joined by a space, as they were at the time of the movement.
    EXPECT_EQ(mv.material, "ABS 750");
    EXPECT_EQ(mv.tipo, "IN");
    EXPECT_EQ(mv.usuario, "Maria");
    EXPECT_TRUE(mv.maquina.isEmpty() && mv.destino.isEmpty() && mv.orden.isEmpty() && mv.maquinaId.isEmpty() &&
                mv.maquinaModelo.isEmpty() && mv.moldeCodigo.isEmpty() && mv.nota.isEmpty());
    EXPECT_FALSE(mv.ordenRequiere.has_value());
    EXPECT_EQ(mv.maquinaCapacidad, 0);
}

// What one Save gives, as one short text: "! <red line>", "? <question title>" or "ok".
QString paso(const PasoSalida& p) {
    switch (p.tipo) {
    case PasoSalida::Tipo::Error: return QStringLiteral("! ") + p.error;
    case PasoSalida::Tipo::Pregunta: return QStringLiteral("? ") + p.titulo;
    case PasoSalida::Tipo::Listo: return QStringLiteral("ok");
    }
    // Reached if tipo holds none of the three values. The switch has no default, so a compiler
    // that warns about enums can point out a new kind left without its case.
    return {};
}

FormularioSalida salida(const char* cantidad, const char* maq, const char* mol, const char* ord, const char* req) {
    // The type of movement keeps the form's default, which the checks treat as a stock out to a
    // machine. Transfers set tipo and destino by hand.
    FormularioSalida f;
    f.cantidad = cantidad;
    f.maquina = maq;
    f.molde = mol;
    f.orden = ord;
    f.requiere = req;
    return f;
}

TEST_F(StockReglas, OrdenDeLasComprobacionesDeLaSalida) {
    planta();
    // These answers accept the two stock questions but not the mould one, so a row using them gets
    // past the shortages and shows what is checked next.
    RespuestasSalida todas;
    todas.stockBajo = todas.faltanteOrden = true;
    RespuestasSalida moldeAceptado = todas;
    moldeAceptado.moldeTransferido = true;
    FormularioSalida transf = salida("5", "", "", "T-1", "0");
    transf.tipo = "TRANSFER";
    // Copied before the destination is filled in, so this one still lacks it.
    FormularioSalida transfSinDestino = transf;
    transf.destino = " Plant 3 ";

    // Several rows break more than one rule, and the expected text tells which is checked first.
    // Quantity comes before the stock question, that before machine or destination, then order
    // number, required pounds and the shortage for the order, and after these the missing mould.
    // For C-1 on M-02 the machine's running order is reported, not that C-1 is completed. A
    // required amount of -4 is taken as a number and raises no question.
    const struct {
        FormularioSalida f;
        RespuestasSalida r;
        double stock;
        const char* esperado;
    } casos[] = {
        {salida("0", "M-01", "CA0001", "P-1", "10"), {}, 100, "! Enter a valid quantity"},
        {salida("12,5", "M-01", "CA0001", "P-1", "10"), {}, 100, "! Enter a valid quantity"},
        {salida("inf", "M-01", "CA0001", "P-1", "10"), {}, 100, "! Enter a valid quantity"},
        {salida("100", "M-01", "CA0001", "P-1", "10"), {}, 100, "ok"},          // equal to the stock: no question
        {salida("100.5", "", "", "", ""), {}, 100, "? Low stock"},              // asked before anything else
        {salida("100.5", "", "", "", ""), todas, 100, "! Machine is required"},
        {salida("5", "  ", "", "", ""), {}, 100, "! Machine is required"},
        {transfSinDestino, {}, 100, "! Transferred to is required"},
        {salida("5", "M-01", "", " ", ""), {}, 100, "! Order number is required"},
        {salida("5", "M-01", "", "P-1", "lots"), {}, 100, "! Order requires (lb) is required"},
        {salida("5", "M-01", "", "P-1", "150"), {}, 100, "? Low stock for this order"},
        {salida("5", "M-01", "", "P-1", "150"), todas, 100, "! Mold is required for stock out to a machine"},
        {salida("5", "M-01", "", "P-1", "-4"), {}, 100, "! Mold is required for stock out to a machine"},
        {salida("5", " m-02 ", "CA0001", "A-101", "0"), {}, 100,
         "! Machine M-02 is running order #A-100. Material cannot be delivered for order #A-101 until that run "
         "is completed or the machine is released first."},
        {salida("5", "M-02", "CA0001", " a-100 ", "0"), {}, 100, "ok"},
        {salida("5", "M-03", "CA0001", "ANY", "0"), {}, 100, "ok"},              // in use without an order
        {salida("5", "M-02", "CA0001", "C-1", "0"), {}, 100, "! Machine M-02 is running order #A-100. Material "
                                                             "cannot be delivered for order #C-1 until that run is "
                                                             "completed or the machine is released first."},
        {salida("5", "M-01", "CA0001", "c-1", "0"), {}, 100,
         "! Order #C-1 is Completed and cannot receive material. Create a new order if this work has to run again."},
        {salida("5", "M-01", "CA0001", "X-9", "0"), {}, 100,
         "! Order #X-9 is Canceled and cannot receive material. Create a new order if this work has to run again."},
        {salida("5", "M-01", "CA0001", "NEW-1", "0"), {}, 100, "ok"},           // an unknown order passes
        {salida("5", "M-01", "tabla", "P-1", "0"), {}, 100, "ok"},              // a name is no mould: a new one
        {salida("5", "M-01", "ta0001", "P-1", "0"), {}, 100, "? Mold already in use"},
        {salida("5", "M-01", "12", "P-1", "0"), {}, 100, "? Mold already in use"},  // its mould number
        {salida("5", "M-01", "ta0001", "P-1", "0"), moldeAceptado, 100, "ok"},
        {salida("5", "m-02", "TA0001", "A-100", "0"), {}, 100, "ok"},           // already on that machine
        {salida("5", "M-01", "CA0002", "P-1", "0"), {}, 100, "ok"},             // "On machine" on no machine
        {transf, {}, 100, "ok"},                                                  // no machine, mould or order rules
        {transf, {}, 2, "? Low stock"},
    };
    int fila = 0;
    for (const auto& c : casos) EXPECT_EQ(paso(revisarSalida(c.f, c.r, c.stock)), c.esperado) << "row " << fila++;

    // A code match wins over a mould-number match.
    EXPECT_EQ(buscarMolde(" 77 ")->nombre, "Code wins");
    EXPECT_EQ(buscarMolde("12")->codigo, "TA0001");
    // Blank text finds nothing, although there are moulds whose number is empty too.
    EXPECT_EQ(buscarMolde("   "), nullptr);

    // The language is a program-wide setting, so it is changed after the English texts have been
    // checked.
    idiomaActual = QStringLiteral("es");
    EXPECT_EQ(paso(revisarSalida(salida("5", "M-01", "CA0001", "X-9", "0"), {}, 100)),
              "! La orden #X-9 está cancelada y no puede recibir material. Crea una orden nueva si este trabajo "
              "tiene que correr de nuevo.");
    EXPECT_EQ(paso(revisarSalida(salida("5", "M-02", "CA0001", "B", "0"), {}, 100)),
              "! La máquina M-02 corre la orden #A-100. No se puede entregar material para la orden #B sin completar "
              "esa corrida o liberar la máquina primero.");
    // The others stay English.
    EXPECT_EQ(paso(revisarSalida(salida("5", "", "", "", ""), {}, 100)), "! Machine is required");
}

// The dialog's Save pressed with the form at each step; the questions answered from the script.
struct Guion {
    // Kept between calls to guardar, like the answers of a dialog that stays open. Use a new Guion
    // to start with nothing accepted.
    RespuestasSalida r;
    QStringList visto;
    // Filled when a save gets through all the checks; a later successful save replaces it.
    std::optional<CapturaSalida> captura;

    // Runs the checks again from the start after each accepted question, until they give an error
    // or pass. respuestas needs one entry for each question expected: front() on an empty deque is
    // undefined, so an empty list states that nothing will be asked.
    void guardar(const FormularioSalida& f, double stock, std::deque<bool> respuestas) {
        for (;;) {
            const PasoSalida p = revisarSalida(f, r, stock);
            visto << paso(p);
            if (p.tipo == PasoSalida::Tipo::Listo) captura = p.captura;
            if (p.tipo != PasoSalida::Tipo::Pregunta) return;
            const bool si = respuestas.front();
            respuestas.pop_front();
            // A refusal ends the save with the question's own red line and leaves r untouched, so
            // the same question comes back at the next save.
            if (!si) {
                visto << QStringLiteral("! ") + p.siRechaza;
                return;
            }
            r = aceptarPregunta(r, p);
        }
    }
};

TEST_F(StockReglas, CadaPreguntaSeHaceUnaVezMientrasElDialogoSigueAbierto) {
    planta();
    Guion g;
    // 150 lb against 100 in stock asks once. The yes is remembered even though this save then
    // fails for lack of an order number, and the later saves with 180 lb do not ask again.
    g.guardar(salida("150", "M-01", "ta0001", "", ""), 100, {true});
    g.guardar(salida("180", "M-01", "ta0001", "P-1", "400"), 100, {false});
    // Yes to the order's shortage, then no to moving the mould. The next save therefore starts at
    // the mould question, with the shortage already settled.
    g.guardar(salida("180", "M-01", "ta0001", "P-1", "400"), 100, {true, false});
    g.guardar(salida("180", "M-01", "ta0001", "P-1", "400"), 100, {true});
    // The accepted mould move is not asked again for another machine; its first machine stays.
    g.guardar(salida("180", "M-05", "ta0001", "P-1", "500"), 100, {});
    EXPECT_EQ(g.visto, QStringList({"? Low stock", "! Order number is required",                     //
                                    "? Low stock for this order", "! Order requires more than the stock available",
                                    "? Low stock for this order", "? Mold already in use", "! Mold TA0001 is on machine M-02",
                                    "? Mold already in use", "ok",  //
                                    "ok"}));
    ASSERT_TRUE(g.captura);
    EXPECT_EQ(g.captura->maquina, "M-05");
    EXPECT_TRUE(g.captura->moldeTransferido);
    // M-02 is where TA0001 was when the question was accepted. The new machine and the 500 lb come
    // from the last form, so the capture joins remembered answers with current fields.
    EXPECT_EQ(g.captura->maquinaAnterior, "M-02");
    EXPECT_EQ(g.captura->cantidad, 180);
    EXPECT_EQ(g.captura->requiere, 500);

    Guion bajo;
    bajo.guardar(salida("150", "M-01", "CA0001", "P-1", "0"), 100, {false});
    EXPECT_EQ(bajo.visto, QStringList({"? Low stock", "! Not enough stock"}));
}

TEST_F(StockReglas, TextosDeLasPreguntas) {
    planta();
    // The quantity is enough for this question, as it is asked before the empty machine and order
    // are looked at.
    const PasoSalida bajo = revisarSalida(salida("150", "", "", "", ""), {}, 100);
    EXPECT_EQ(bajo.texto, "You are taking out 150 lb but only 100 lb are in stock. Continue anyway?");
    EXPECT_EQ(bajo.confirmar, "Continue anyway");
    RespuestasSalida r;
    r.stockBajo = true;
    const PasoSalida falta = revisarSalida(salida("10", "M-01", "", "P-1", "120.5"), r, 100);
    // The shortage compares the order's 120.5 lb with the stock of 100, which leaves 20.5 lb
    // short; the 10 lb being taken out do not enter into it.
    EXPECT_EQ(falta.texto, "This order requires 120.5 lb but only 100 lb are in stock (20.5 lb short). Continue anyway?");
    // Requiring 0 lb raises no shortage, so the check gets as far as the mould. The machine is
    // typed with spaces around it and named without them.
    const PasoSalida mol = revisarSalida(salida("10", " M-01 ", "TA0001", "P-1", "0"), r, 100);
    EXPECT_EQ(mol.texto, "Mold TA0001 is already on machine M-02. Transfer it to machine M-01?");
    EXPECT_EQ(mol.confirmar, "Transfer mold to machine M-01");
}

TEST_F(StockReglas, LineasDeEstadoYFilasDeLasListas) {
    planta();
    // Gives the line for M-02 its last part, so that state, order, mould and material all appear.
    listaMaquinas[1]->usoMaterial = "ABS 750";
    const struct {
        const char* maq;
        const char* texto;
        Tono tono;
    } maquinas[] = {
        {"", "Not in the Machines registry yet: it will be saved as typed.", Tono::Tenue},
        {"M-99", "Not in the Machines registry yet: it will be saved as typed.", Tono::Tenue},
        {" m-01", "Available", Tono::Bien},
        {"M-02", "In use · Order #A-100 · Mold TA0001 · ABS 750", Tono::Alerta},
    };
    for (const auto& c : maquinas) {
        const LineaEstado l = estadoMaquinaSalida(QString::fromUtf8(c.maq));
        // The expected texts hold characters outside ASCII, such as the middle dot, so they are
        // decoded as UTF-8.
        EXPECT_EQ(l.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(l.tono, c.tono);
    }
    // The line depends on mould and machine together: TA0001 is a warning for M-01 and a normal
    // choice for M-02, its own machine, whatever the case or outer spaces. CA0002 has no mould
    // number, so the part in brackets is left out.
    const struct {
        const char* mol;
        const char* maq;
        const char* texto;
        Tono tono;
    } moldes[] = {
        {"", "M-01", "Required for stock out to a machine.", Tono::Tenue},
        {"nuevo", "M-01", "New mold: it will be created in Molds, already On machine.", Tono::Nuevo},
        {"ta0001", "M-01", "Already in use on machine M-02", Tono::Alerta},
        {"ta0001", " m-02 ", "Selected: TA0001 - Tabla (Mold # 12)", Tono::Bien},
        {"CA0002", "M-01", "Selected: CA0002 - Cap 2", Tono::Bien},
    };
    for (const auto& c : moldes) {
        const LineaEstado l = estadoMoldeSalida(QString::fromUtf8(c.mol), QString::fromUtf8(c.maq));
        EXPECT_EQ(l.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(l.tono, c.tono);
    }
    // The row is made for the machine chosen in the form. The same mould warns when M-01 is chosen
    // and simply tells its place when M-02 is.
    EXPECT_EQ(filaMoldeSalida(*listaMoldes[0], "M-01").detalle, "Already in use on machine M-02");
    EXPECT_TRUE(filaMoldeSalida(*listaMoldes[0], "M-01").enOtraMaquina);
    EXPECT_EQ(filaMoldeSalida(*listaMoldes[0], "M-02").detalle, "On machine: M-02");
    EXPECT_EQ(filaMoldeSalida(*listaMoldes[1], "M-02").detalle, "In rack");
    EXPECT_EQ(filaMaquinaSalida(*listaMaquinas[0]).uso, "Available");
    EXPECT_EQ(filaMaquinaSalida(*listaMaquinas[0]).descripcion, "Norpress X200 150 t");

    QStringList f;
    for (const auto& k : filtrarMoldes(" CAP ")) f << k->codigo;
    // The search ignores case and outer spaces, and " CAP " finds both moulds by name. An empty
    // search returns the whole list.
    EXPECT_EQ(f, QStringList({"CA0001", "CA0002"}));
    EXPECT_EQ(filtrarMoldes("").size(), listaMoldes.size());
    listaMoldes[2]->cliente = "Acme caps";
    EXPECT_EQ(filtrarMoldes("acme").size(), 1);  // the client is searched here
}

TEST_F(StockReglas, SelectorDeMoldes) {
    planta();
    // "Tabasco" contains "ab", so this mould would turn up below if the catalogue search looked at
    // clients, as filtrarMoldes does.
    listaMoldes[2]->cliente = "Tabasco";
    auto ab = molde("AB0009", "Lid");
    ab->rack = "R1";
    listaMoldes << ab;
    QStringList f;
    for (const auto& k : filtrarMoldesCatalogo(" aB ")) f << k->codigo;
    EXPECT_EQ(f, QStringList({"TA0001", "AB0009"}));  // Tabla by name, AB0009 by code, not the client
    EXPECT_EQ(filtrarMoldesCatalogo("  ").size(), listaMoldes.size());

    EXPECT_EQ(ubicacionMolde(*listaMoldes[0]), "On machine: M-02");
    EXPECT_EQ(ubicacionMolde(*listaMoldes[3]), "On machine");  // on no machine: its state
    // State, rack and position are joined with middle dots, and an empty position adds no dangling
    // separator.
    EXPECT_EQ(ubicacionMolde(*ab), "In rack \u00B7 Rack R1");
    ab->posicion = "3";
    EXPECT_EQ(ubicacionMolde(*ab), "In rack \u00B7 Rack R1 \u00B7 3");
    idiomaActual = "es";
    EXPECT_EQ(ubicacionMolde(*listaMoldes[0]), "En máquina: M-02");
}

class AplicarSalida : public StockReglas {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts again from 100 lb.
    std::shared_ptr<MaterialAlmacen> abs = std::make_shared<MaterialAlmacen>("AB0001", "ABS", 100, "2026-01-01");
    // Passed to planSalida and expected back as the movement's time, which shows that the plan
    // uses the time it is given and does not read the clock.
    const FechaHora apertura = FechaHora::desdeUs(1'767'225'600'123'000);

    void SetUp() override {
        // The base set-up goes first, so nothing it does to the shared lists can undo what is
        // filled in below.
        StockReglas::SetUp();
        abs->grado = "750";
        materiales = {abs};
        planta();
    }
    // Builds by hand what revisarSalida would hand over on success. planSalida is thus tested by
    // itself, also with captures the check would have questioned, such as more pounds than there
    // are in stock.
    static CapturaSalida captura(const char* maq, const char* mol, double q = 30, const char* ord = "A-100") {
        CapturaSalida c;
        c.tipo = "OUT";
        c.cantidad = q;
        c.maquina = maq;
        c.molde = mol;
        c.orden = ord;
        c.requiere = 40;
        return c;
    }
};

TEST_F(AplicarSalida, MaquinaNoRegistradaConMoldeExistente) {
    listaMaquinas[0]->usoMoldeCodigo = "CA0001";  // listed on another machine: taken off it
    auto k = listaMoldes[1];
    k->rack = "R2";
    k->posicion = "4";
    // The machine is not in the registry, so there is no record to update, but the mould is: "
    // ca0001" is found as CA0001 despite the space and the small letters. Taking it off M-01 comes
    // before putting it on the new machine, so it is not listed on two at once.
    const PlanSalida p = planSalida(captura("Press 9", " ca0001"), abs, "Maria", apertura);
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"material AB0001 = 70 lb", "maquina M-01 molde=", "guardar maquina M-01",
                           "molde CA0001 = On machine en Press 9", "guardar molde CA0001", "+movimiento OUT 30",
                           "guardar stock AB0001 -30 con su movimiento"}));
    // Null tells the caller that no machine set-up has to follow.
    EXPECT_EQ(p.configurar, nullptr);
    aplicarPlan(p.plan);
    EXPECT_EQ(abs->cantidad, 70);
    EXPECT_EQ(k->estado, "On machine");
    EXPECT_EQ(k->maquina, "Press 9");
    // A mould on a machine no longer has a place in the rack, so both fields are emptied.
    EXPECT_TRUE(k->rack.isEmpty() && k->posicion.isEmpty());
    EXPECT_TRUE(listaMaquinas[0]->usoMoldeCodigo.isEmpty());
    const Movimiento& mv = *movimientos.first();
    EXPECT_EQ(mv.fechaHora, apertura);
    EXPECT_EQ(mv.tipo, "OUT");
    EXPECT_EQ(mv.maquina, "Press 9");
    // Identifier, model and capacity are copied from a registered machine; with none they stay
    // empty or 0, and the typed name is all that is kept.
    EXPECT_TRUE(mv.maquinaId.isEmpty() && mv.maquinaModelo.isEmpty() && mv.destino.isEmpty() && mv.nota.isEmpty());
    EXPECT_EQ(mv.maquinaCapacidad, 0);
    EXPECT_EQ(mv.moldeCodigo, "CA0001");
    EXPECT_EQ(mv.orden, "A-100");
    EXPECT_EQ(mv.ordenRequiere, 40);
    EXPECT_EQ(mv.material, "ABS 750");
    EXPECT_EQ(mv.usuario, "Maria");
}

TEST_F(AplicarSalida, MaquinaNoRegistradaConMoldeNuevo) {
    const PlanSalida p = planSalida(captura("Press 9", "Tapa 38 mm"), abs, "Maria", apertura);
    // No mould matches the text, so one is made. TA0001 is taken and the new one gets TA0002. It
    // joins the list before it is put on the machine and saved, and the movement carries the new
    // code, not the typed text.
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"material AB0001 = 70 lb", "+molde TA0002",
                           "molde TA0002 = On machine en Press 9",
                           "guardar molde TA0002", "+movimiento OUT 30",
                           "guardar stock AB0001 -30 con su movimiento"}));
    aplicarPlan(p.plan);
    const auto& k = listaMoldes.last();
    // The plan returns the very object that goes into the list, not a copy, so the caller can go
    // on working with it.
    EXPECT_EQ(k, p.molde);
    EXPECT_EQ(k->nombre, "Tapa 38 mm");
    // The typed text serves as both name and mould number, so typing it again finds this mould
    // instead of making another.
    EXPECT_EQ(k->numeroMolde, "Tapa 38 mm");
    EXPECT_EQ(k->creadoPor, "Maria");
    EXPECT_EQ(k->cavidades, 0);
    EXPECT_TRUE(k->cliente.isEmpty() && k->notas.isEmpty() && k->rack.isEmpty() && k->posicion.isEmpty());
    EXPECT_EQ(movimientos.first()->moldeCodigo, "TA0002");
}

TEST_F(AplicarSalida, MaquinaEnUsoConLaMismaOrden) {
    CapturaSalida c = captura("m-02", "CA0001");
    c.moldeTransferido = false;
    const PlanSalida p = planSalida(c, abs, "Maria", apertura);
    // M-02 already runs A-100, so its record is updated at once and needs no set-up: the mould
    // goes to CA0001 and the material to the one delivered, while order and running state stay as
    // they were.
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"material AB0001 = 70 lb",
                           "molde CA0001 = On machine en m-02", "guardar molde CA0001",
                           "maquina M-02 molde=CA0001", "guardar maquina M-02", "+movimiento OUT 30",
                           "guardar stock AB0001 -30 con su movimiento"}));
    aplicarPlan(p.plan);
    const auto& m = listaMaquinas[1];
    EXPECT_EQ(m->usoMaterial, "ABS 750");
    EXPECT_EQ(m->usoMaterialCodigo, "AB0001");
    EXPECT_EQ(m->usoOrden, "A-100");
    EXPECT_TRUE(m->enUso);
    const Movimiento& mv = *movimientos.first();
    // The movement keeps the machine as typed, and the identifier, model and capacity beside it
    // come from the registry, where "m-02" was found as M-02.
    EXPECT_EQ(mv.maquina, "m-02");
    EXPECT_EQ(mv.maquinaId, "M-02");
    EXPECT_EQ(mv.maquinaModelo, "X200");
    EXPECT_EQ(mv.maquinaCapacidad, 150);
}

TEST_F(AplicarSalida, MaquinaRegistradaLibrePasaALaConfiguracion) {
    // Taking 130 lb from 100 is allowed at this point and leaves -30: the low stock question
    // belongs to revisarSalida, and planSalida does not repeat it.
    CapturaSalida c = captura("M-01", "TA0001", 130, "P-1");
    c.moldeTransferido = true;
    c.maquinaAnterior = "M-02";
    const PlanSalida p = planSalida(c, abs, "Maria", apertura);
    // Only stock and movement before the set-up: the mould and the machine are left to it.
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"material AB0001 = -30 lb", "+movimiento OUT 130",
                                                   "guardar stock AB0001 -130 con su movimiento"}));
    // A registered machine that is idle is handed back for its set-up, along with the mould found,
    // so the next step has both without searching again.
    EXPECT_EQ(p.configurar, listaMaquinas[0]);
    EXPECT_EQ(p.molde, listaMoldes[0]);
    EXPECT_EQ(p.movimiento->maquinaId, "M-01");
    EXPECT_EQ(p.movimiento->moldeCodigo, "TA0001");
    // The accepted mould move leaves its trace in the movement's note, built from maquinaAnterior
    // and the chosen machine.
    EXPECT_EQ(p.movimiento->nota,
              QStringLiteral("[Mold transferred from machine M-02 to machine M-01 \u2014 confirmed by the user.]"));

    // A typed mould that is no mould stays as typed in the movement; no mould is made here.
    const PlanSalida q = planSalida(captura("M-01", "brand new", 10, "P-1"), abs, "Maria", apertura);
    EXPECT_EQ(q.molde, nullptr);
    EXPECT_EQ(q.movimiento->moldeCodigo, "brand new");
    // Stock, movement and the joint save: the same three steps as with a known mould.
    EXPECT_EQ(q.plan.size(), 3u);
}

TEST_F(AplicarSalida, TransferenciaSoloBajaElStock) {
    // Machine and mould are filled in on purpose, to show that a transfer ignores them: neither
    // reaches the movement, and M-02 and TA0001 get no step in the plan.
    CapturaSalida c = captura("M-02", "TA0001", 5, "T-1");
    c.tipo = "TRANSFER";
    c.destino = "Plant 3";
    const PlanSalida p = planSalida(c, abs, "Maria", apertura);
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"material AB0001 = 95 lb", "+movimiento TRANSFER 5",
                                                   "guardar stock AB0001 -5 con su movimiento"}));
    const Movimiento& mv = *p.movimiento;
    EXPECT_EQ(mv.destino, "Plant 3");
    EXPECT_TRUE(mv.maquina.isEmpty() && mv.moldeCodigo.isEmpty() && mv.nota.isEmpty() && mv.maquinaId.isEmpty());
    // Order and required pounds are recorded for a transfer too, though the checks do not demand
    // them to follow the order rules.
    EXPECT_EQ(mv.orden, "T-1");
    EXPECT_EQ(mv.ordenRequiere, 40);
    EXPECT_EQ(p.configurar, nullptr);
}

}  // namespace
