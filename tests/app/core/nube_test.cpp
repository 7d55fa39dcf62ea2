/*
 * Exercises the store's saves, deletes, loads and listeners against a test server whose delays,
 * refusals and outages each test sets. Documents written with `poner` or through the second client
 * `otro` stand for another computer; `girar` turns the event loop so that answers and snapshots
 * arrive, and time passes when `reloj` is advanced. Results are read in two places: the documents
 * the server holds, and the global lists and `Nube` flags, which the tests share and often set by
 * hand. Saves need `Nube::enLinea` to be true, so a test opens that gate itself or lets a load or
 * the first snapshots do it. The two tests at the end, on refusal texts and key order, use no
 * server.
 */
#include "tienda.h"
#include "core/lecturas.h"
#include "core/textos.h"

#include "docstore/offline.h"

#include <QTemporaryDir>

#include <functional>
#include <random>

using docstore::Map;
using docstore::Value;

namespace {
// Returned as a shared pointer so a test can put it straight into the global list and later tell
// by address whether the store kept it or made another; the saves take it dereferenced. The stock
// defaults to 10 where the amount doesn't matter.
std::shared_ptr<MaterialAlmacen> material(const QString& codigo, double lb = 10) {
    return std::make_shared<MaterialAlmacen>(codigo, QStringLiteral("PP"), lb, QStringLiteral("2026-12-09"));
}
// Dated with the current time, so movements made without a clock advance between them can carry
// equal dates. Tests that depend on order overwrite `fechaHora` after calling this.
Movimiento movimiento(const QString& codigo, double lb) {
    Movimiento m;
    m.fechaHora = FechaHora::ahora();
    m.codigo = codigo;
    m.tipo = QStringLiteral("OUT");
    m.cantidad = lb;
    return m;
}
}  // namespace

// Goes through the saves and deletes with the gate closed and expects no commit from them. A new
// kind of write belongs in this list too, since one that skips the gate shows up only in the
// commit count.
TEST_F(Tienda, PuertaCerradaNadaLlegaALaBase) {
    ASSERT_FALSE(Nube::enLinea);
    Maquina maq("M-01", "", "", 0, 0, "admin", "");
    Molde molde("MO1", "Cap", "1", "In rack", "admin");
    OrdenProduccion orden;
    orden.id = "ORD-1";
    Nube::guardarMaterial(*material("AB0001"));
    Nube::borrarSoloMaterial("AB0001");
    Nube::guardarMovimiento(movimiento("AB0001", 5));
    Nube::guardarMaquina(maq);
    Nube::borrarMaquina("M-01");
    Nube::guardarMolde(molde);
    Nube::borrarMolde("MO1");
    Nube::guardarOrden(orden);
    Nube::guardarEventoOperador(EventoOperador{});
    Nube::guardarEventoMaquina("liberacion", "M-01", "x", "77", "ana");
    Nube::guardarUsuario(Usuario("ana", "1", "Editor"));
    Nube::borrarUsuario("ana");
    Nube::guardarAcceso("Editor", "ana");
    Nube::guardarSolicitud("AB0001", "", "PP", "", "ana");
    Nube::guardarEdicionTurno(EdicionTurno{});
    Nube::sincronizarFotos("mat", "AB0001", {QByteArray("img")});
    auto borrar = Nube::borrarMaterial("AB0001");
    auto reg = std::make_shared<RegistroProduccion>();
    auto g = Nube::guardarProduccionVerificado(reg);
    auto u = Nube::actualizarProduccionVerificado(reg);
    // The calls that hand back a task must still finish behind the closed gate: the delete ends,
    // and the two verified saves answer false, so a caller waiting on them isn't left hanging.
    EXPECT_TRUE(terminar(borrar));
    EXPECT_FALSE(resultado(g));
    EXPECT_FALSE(resultado(u));
    girar();
    EXPECT_EQ(servidor->commitCount(), 0);
    // Photos go through a pending set of their own. An entry left there could be sent once the
    // gate opens, so it has to be empty as well as the commit count zero.
    EXPECT_TRUE(Nube::_fotosPendientes.empty());
    // Not replayed when the gate opens later.
    Nube::enLinea = true;
    girar();
    EXPECT_EQ(servidor->commitCount(), 0);
}

// Checks where each save lands and what fields it writes. Codes are made fit for document ids
// while the fields keep the code as typed: "PP/01" is stored under "PP-01" with `codigo` still
// "PP/01".
TEST_F(Tienda, GuardadosEnSusDocumentos) {
    Nube::enLinea = true;
    auto m = material("PP/01", 100);
    Nube::guardarMaterial(*m);
    OrdenProduccion orden;
    orden.id = "ORD-1796774400000";
    orden.numeroOrden = "77";
    Nube::guardarOrden(orden);
    Nube::guardarSolicitud("PP/01", "G", "PP", "Acme", "ana");
    Nube::guardarEventoMaquina("liberacion", "M-01", "Other", "77", "ana");
    Nube::guardarAcceso("Editor", "ana");
    // The name has spaces round it and a slash: the document id comes out as "ana-b", trimmed and
    // with "/" turned into "-".
    Nube::guardarUsuario(Usuario(" ana/b ", "0042", "Editor"));
    girar();

    const auto dm = leer("materiales", "PP-01");
    ASSERT_TRUE(dm);
    EXPECT_EQ((*dm)["codigo"], Value("PP/01"));
    EXPECT_EQ((*dm)["cantidad"], Value(100.0));
    EXPECT_TRUE(leer("ordenes", "ORD-1796774400000"));
    const auto ds = leer("solicitudes", "temp_PP-01_1796774400000");
    ASSERT_TRUE(ds);
    EXPECT_EQ((*ds)["codigo"], Value("PP/01"));
    EXPECT_EQ((*ds)["estado"], Value("pendiente"));
    EXPECT_TRUE((*ds)["resultadoTemperatura"].isNull());
    // The field count pins the whole shape of the document: a field added or dropped by the save
    // fails here even when the values checked one by one are right.
    EXPECT_EQ(ds->size(), 12);
    const auto ev = todos("eventosMaquina");
    ASSERT_EQ(ev.size(), 1);
    // The call gave five arguments and left out the leftover and destination ones. They are still
    // written, as empty text and 0.0, so a reader finds nine fields whether or not there was a
    // leftover.
    EXPECT_EQ(ev[0].get("moldeDestino"), Value(""));
    EXPECT_EQ(ev[0].get("sobranteLb"), Value(0.0));
    EXPECT_EQ(ev[0].get("sobranteUbicacion"), Value(""));
    EXPECT_EQ(ev[0].data().size(), 9);
    const auto ac = todos("accesos");
    ASSERT_EQ(ac.size(), 1);
    EXPECT_EQ(ac[0].get("origen"), Value("app"));
    // Comparing with the current time holds because the clock has not been advanced since the
    // save.
    EXPECT_EQ(ac[0].get("fechaHora"), Value(textoIsoLocal(FechaHora::ahora())));
    const auto du = leer("usuarios", "ana-b");
    ASSERT_TRUE(du);
    // The password stays text: as a number it would lose its leading zeros.
    EXPECT_EQ((*du)["contrasena"], Value("0042"));

    // Two codes that differ by "/" against "-" share one document: the later save wins.
    auto otroMat = material("PP-01", 7);
    Nube::guardarMaterial(*otroMat);
    girar();
    EXPECT_EQ((*leer("materiales", "PP-01"))["cantidad"], Value(7.0));
}

// Saves of different collections must reach the server in the order they were called, or another
// computer could show a movement before the stock it took out has gone down.
TEST_F(Tienda, UnFlujoEscribeEnElOrdenDeSusLlamadas) {
    // The other computer watches both collections and notes what arrives, in order.
    QStringList llegadas;
    auto a = otro->collection(ruta("materiales")).addSnapshotListener([&](const docstore::QuerySnapshot& s) {
        for (const auto& d : s) llegadas << "mat:" + Nube::_texto(d.get("cantidad"));
    });
    auto b = otro->collection(ruta("movimientos")).addSnapshotListener([&](const docstore::QuerySnapshot& s) {
        // An empty snapshot is left out, so the first one, before any movement exists, doesn't add
        // a "mov:0" to the notes.
        if (!s.empty()) llegadas << "mov:" + QString::number(s.size());
    });
    // Lets both listeners receive their empty first snapshots before anything is saved; what they
    // note afterwards comes from the saves alone.
    girar();
    Nube::enLinea = true;
    auto m = material("AB0001", 100);
    Nube::guardarMaterial(*m);
    m->cantidad = 75;
    Nube::guardarMaterial(*m);
    Nube::guardarMovimiento(movimiento("AB0001", 25));
    girar();
    // Changes may arrive grouped, never reordered: the stock is down before the movement shows.
    ASSERT_GE(llegadas.size(), 2);
    // The stocks 100 and 75 may come as two notes or as one, so the front of the list is left open
    // and the check looks at its last two entries.
    EXPECT_EQ(llegadas.last().toStdString(), "mov:1");
    EXPECT_EQ(llegadas[llegadas.size() - 2].toStdString(), "mat:75.0");
}

// Deleting a material takes its document, its three photo slots and its movements. Photos are
// reached by document id, movements by their `codigo` field.
TEST_F(Tienda, BorrarMaterialConFotosYMovimientos) {
    poner("materiales", "PP-01", Nube::_matMap(*material("PP/01")));
    for (int i = 0; i < 3; ++i) poner("fotos", "mat_PP-01_" + QString::number(i), Map{{"datos", "aGk="}});
    for (int i = 0; i < 3; ++i) poner("movimientos", "a" + QString::number(i), Nube::_movMap(movimiento("PP/01", i)));
    // This movement's code would give the same document id as "PP/01", but the field differs, so
    // it must survive. Matching movements by the cleaned id would delete another material's
    // history.
    poner("movimientos", "otro", Nube::_movMap(movimiento("PP-01", 1)));
    Nube::enLinea = true;
    Nube::_fotosRecibidas = true;
    auto t = Nube::borrarMaterial("PP/01");
    ASSERT_TRUE(terminar(t));
    girar();
    EXPECT_FALSE(leer("materiales", "PP-01"));
    EXPECT_TRUE(todos("fotos").isEmpty());
    const auto quedan = todos("movimientos");
    ASSERT_EQ(quedan.size(), 1);
    EXPECT_EQ(quedan[0].id(), "otro");

    // Without movements: still one (empty) commit, nothing else touched.
    const auto antes = servidor->commitCount();
    auto t2 = Nube::borrarMaterial("XX");
    ASSERT_TRUE(terminar(t2));
    girar();
    EXPECT_EQ(todos("movimientos").size(), 1);
    // "XX" has no photos, yet its three slots are deleted too: the delete doesn't look first
    // whether a slot is filled. That gives at least 1 + 3 = 4 commits.
    EXPECT_GE(servidor->commitCount(), antes + 4);  // the material, three slots
}

// The engine lets go of the database while a long delete is between two batches (the window
// closed): the delete stops there instead of reaching for the client that is gone.
TEST_F(Tienda, BorrarMaterialSeDetieneSiLaBaseDeDatosSeVaEntreLotes) {
    // 501 movements are one more than the delete puts in a single batch. The first batch takes
    // 500, so exactly one is left if the second isn't sent.
    auto lote = otro->batch();
    for (int i = 0; i < 501; ++i)
        lote.set(otro->collection(ruta("movimientos")).document("m" + QString::number(i)), Nube::_movMap(movimiento("AB", i)));
    auto escrito = lote.commit().wait();
    ASSERT_TRUE(resultado(escrito).ok());
    Nube::enLinea = true;
    Nube::_fotosRecibidas = true;
    docstore::Faults lento;
    lento.delayMs = 100;
    // The delay is set for `db` alone, the client the store uses. It keeps each request in flight
    // long enough for the test to step in between two of them.
    servidor->setFaults(*db, lento);
    const auto antes = servidor->commitCount();
    auto t = Nube::borrarMaterial("AB");
    // The material and its three photo slots go; once the material is gone the query answers,
    // and the first batch is sent.
    for (int i = 0; i < 20 && servidor->commitCount() < antes + 4; ++i) {
        reloj.advance(100);
        girar();
    }
    ASSERT_EQ(servidor->commitCount(), antes + 4);
    // 150 ms is enough for one 100 ms wait, the query's, but not for a second. The first batch is
    // then under way without being applied, which the unchanged count below confirms.
    reloj.advance(150);
    girar();
    ASSERT_EQ(servidor->commitCount(), antes + 4);
    Nube::usarBaseDatos(nullptr);
    EXPECT_TRUE(terminar(t, 100));
    // The batch already sent still lands, making 4 + 1 = 5 commits. Letting go of the database
    // stops the next batch, not one in flight, and the task still finishes.
    EXPECT_EQ(servidor->commitCount(), antes + 5);
    EXPECT_EQ(todos("movimientos").size(), 1);
}

// A load fills the lists one after another and stops at the first read that fails. Lists read
// before that hold the database's records; the one that failed and those after it keep what this
// computer had.
TEST_F(Tienda, CargaEnOrdenConUnFalloAMitad) {
    poner("usuarios", "ana", Map{{"nombre", "ana"}, {"rol", "Editor"}});
    poner("materiales", "AB0001", Nube::_matMap(*material("AB0001")));
    poner("movimientos", "m1", Nube::_movMap(movimiento("AB0001", 5)));
    poner("moldes", "MO1", Nube::_moldeMap(Molde("MO1", "Cap", "1", "In rack", "x")));
    // What this computer held before.
    auto local = std::make_shared<Movimiento>(movimiento("LOCAL", 1));
    // The local records are held here too, so the end of the test can compare addresses: equal
    // contents would not show that the list was left untouched.
    movimientos = {local};
    auto moldeLocal = std::make_shared<Molde>("LOCAL", "", "", "In rack", "");
    listaMoldes = {moldeLocal};

    docstore::Faults lento;
    lento.delayMs = 100;
    servidor->setFaults(*db, lento);
    auto carga = Nube::cargarTodo();
    // Moves time on in steps of one delay and stops as soon as the materials are in, so that the
    // fault set next meets the read after them.
    for (int i = 0; i < 50 && materiales.size() != 1; ++i) {
        reloj.advance(100);
        girar(5);
    }
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(listaUsuarios.size(), 1);
    EXPECT_EQ(listaUsuarios[0]->nombre, "ana");
    // The next read (movements) fails.
    docstore::Faults falla = lento;
    // The refusal is added to a copy of the slow settings, so reads keep their delay. The status
    // text is what the load must leave in `errorCarga`.
    falla.rejectReads = docstore::Status(docstore::Code::Unavailable, "Sin red");
    servidor->setFaults(*db, falla);
    ASSERT_TRUE(terminar(carga, 100));
    EXPECT_FALSE(Nube::enLinea);
    EXPECT_EQ(Nube::errorCarga, "Sin red");
    EXPECT_EQ(materiales[0]->codigo, "AB0001");
    ASSERT_EQ(movimientos.size(), 1);
    EXPECT_EQ(movimientos[0], local);
    ASSERT_EQ(listaMoldes.size(), 1);
    EXPECT_EQ(listaMoldes[0], moldeLocal);
}

// A complete load: movements and orders come out newest first, materials in the database's order,
// and photos are attached afterwards by a read in the background. The documents are written out of
// order so that a missing sort shows.
TEST_F(Tienda, CargaCompletaOrdenaYTraeLasFotos) {
    poner("usuarios", "ana", Map{{"nombre", "ana"}});
    for (auto [id, fecha] : {std::pair{"m1", "2026-12-01T08:00:00.000"}, {"m2", "2026-12-05T08:00:00.000"}, {"m3", "2026-12-03T08:00:00.000"}}) {
        auto m = movimiento("AB0001", 1);
        m.fechaHora = *fechaHoraDeDocumento(fecha);
        poner("movimientos", id, Nube::_movMap(m));
    }
    poner("ordenes", "ORD-1", Map{{"fechaCreacion", "2026-12-01T08:00:00.000"}});
    // An order with an empty date must sort after the dated ones and not be dropped, hence ORD-3,
    // ORD-1, ORD-2.
    poner("ordenes", "ORD-2", Map{{"fechaCreacion", ""}});
    poner("ordenes", "ORD-3", Map{{"fechaCreacion", "2026-12-02T08:00:00.000"}});
    poner("materiales", "B", Nube::_matMap(*material("B")));
    poner("materiales", "A", Nube::_matMap(*material("A")));
    poner("produccion", "p1", Map{{"maquina", "M-01"}});
    poner("fotos", "mat_A_1", Map{{"tipo", "mat"}, {"codigo", "A"}, {"indice", 1}, {"datos", QString::fromLatin1(QByteArray("uno").toBase64())}});
    // This photo has no `indice` field and must still take the first slot, ahead of the one with
    // index 1.
    poner("fotos", "mat_A_0", Map{{"tipo", "mat"}, {"codigo", "A"}, {"datos", QString::fromLatin1(QByteArray("cero").toBase64())}});
    poner("fotos", "logo_empresa", Map{{"tipo", "logo"}, {"codigo", "empresa"}, {"indice", 0}, {"datos", "aGk="}});
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    // The load's task ends without waiting for the photos; this turn of the loop lets their read
    // arrive.
    girar();
    EXPECT_TRUE(Nube::enLinea);
    ASSERT_EQ(materiales.size(), 2);
    EXPECT_EQ(materiales[0]->codigo, "A");  // database order
    ASSERT_EQ(movimientos.size(), 3);
    EXPECT_EQ(textoIsoLocal(movimientos[0]->fechaHora), "2026-12-05T08:00:00.000");
    EXPECT_EQ(textoIsoLocal(movimientos[2]->fechaHora), "2026-12-01T08:00:00.000");
    ASSERT_EQ(listaOrdenes.size(), 3);
    EXPECT_EQ(listaOrdenes[0]->id, "ORD-3");
    EXPECT_EQ(listaOrdenes[2]->id, "ORD-2");
    ASSERT_EQ(produccion.size(), 1);
    EXPECT_EQ(produccion[0]->docId, "p1");
    // The background photo read: slots in order, the logo attaches nowhere.
    EXPECT_TRUE(Nube::_fotosRecibidas);
    EXPECT_EQ(materiales[0]->fotos, (ListaFotos{"cero", "uno"}));
    EXPECT_TRUE(materiales[1]->fotos.isEmpty());
    // Each `poner` is one commit: 1 user, 3 movements, 3 orders, 2 materials, 1 production record
    // and 3 photos make 13. A larger number would mean that loading wrote something, such as a
    // seeded user although one exists.
    EXPECT_EQ(servidor->commitCount(), 13);  // only the arrangement above
}

// With no user in the database nobody could sign in, so the load writes the first administrator,
// taking the password from the environment variable. The lists are reset after the variable is
// set, so that they are made with it in place.
TEST_F(Tienda, SiembraDeUsuariosSoloConRespuestaDelServidor) {
    qputenv("QUARNEL_ADMIN_PASSWORD", "4321");
    reiniciarListas();
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    EXPECT_TRUE(Nube::enLinea);
    const auto du = leer("usuarios", "admin");
    ASSERT_TRUE(du);
    // Compares the whole map, so an extra or missing field in the seeded user fails as well as a
    // wrong value.
    EXPECT_EQ(*du, (Map{{"nombre", "admin"}, {"contrasena", "4321"}, {"rol", "Super Admin"}, {"idioma", "en"}, {"ultimaMaquina", ""}}));
    EXPECT_TRUE(materiales.isEmpty());  // an empty collection empties the seed catalogue
}

// An empty user list read from this computer's own copy doesn't prove that the server has no
// users. Seeding on such an answer could write over real accounts once the server is back, so no
// commit may be made here.
TEST_F(Tienda, SiembraNoEscribeDesdeLaCopiaLocal) {
    // This computer saw the (still empty) user list once; then the server goes away.
    auto vista = db->collection(ruta("usuarios")).addSnapshotListener([](const docstore::QuerySnapshot&) {});
    // Lets the listener receive the empty list while the server still answers; that is what puts
    // it in the local copy.
    girar();
    docstore::Faults sinRed;
    sinRed.unreachable = true;
    servidor->setFaults(*db, sinRed);
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    EXPECT_EQ(servidor->commitCount(), 0);
    EXPECT_FALSE(Nube::enLinea);  // the materials read fails
    EXPECT_FALSE(Nube::errorCarga.isEmpty());
    // The failed read leaves the seed catalogue of 153 materials and the local user in place: not
    // being able to read is kept apart from reading an empty collection.
    EXPECT_EQ(materiales.size(), 153);
    EXPECT_EQ(listaUsuarios.size(), 1);
}

// The seeding write has a time limit, so a server that takes the write and stays silent can't hold
// up the sign-in for ever. The load must start before the fault is set, or the user read itself
// would go unanswered.
TEST_F(Tienda, SiembraConTiempoLimite) {
    auto carga = Nube::cargarTodo();
    // The read is already on its way; from now on this client's writes are never answered.
    docstore::Faults mudo;
    mudo.neverAnswer = true;
    servidor->setFaults(*db, mudo);
    const auto inicio = reloj.nowMs();
    ASSERT_TRUE(terminar(carga, 1000));
    EXPECT_FALSE(Nube::enLinea);
    EXPECT_FALSE(Nube::errorCarga.isEmpty());
    // Measured on the test's clock: the load gives up after 10 seconds and, with the margin for
    // the steps in which time is advanced, before 11. It ends as a failed load, with the gate
    // closed and the seed materials kept.
    EXPECT_GE(reloj.nowMs() - inicio, 10'000);
    EXPECT_LE(reloj.nowMs() - inicio, 11'000);
    EXPECT_EQ(materiales.size(), 153);
}

// Only one screen listens at a time. A second `escuchar` takes over from the first with new
// subscriptions, and `dejarDeEscuchar` acts only for the screen that is listening now, so the
// screens may come and go in either order.
TEST_F(Tienda, EscucharYTraspasoAUnaPantallaNueva) {
    QObject vieja, nueva;
    int deVieja = 0, deNueva = 0;
    Nube::escuchar(&vieja, [&] { ++deVieja; });
    EXPECT_EQ(Nube::_numSubs(), 10u);
    girar();
    EXPECT_TRUE(Nube::enLinea);  // the first snapshots open the gate
    EXPECT_EQ(deVieja, 1);       // the ten came together: one change
    EXPECT_EQ(listaUsuarios.size(), 1);  // an empty users snapshot keeps the list
    EXPECT_TRUE(materiales.isEmpty());   // an empty materials snapshot empties it

    Nube::escuchar(&nueva, [&] { ++deNueva; });
    // Still ten and not twenty: the old screen's subscriptions are dropped when the new one
    // registers. Left in place, each change would be handled twice.
    EXPECT_EQ(Nube::_numSubs(), 10u);
    Nube::dejarDeEscuchar(&vieja);  // the old screen leaves after the new one came
    EXPECT_TRUE(Nube::_escuchando);
    EXPECT_EQ(Nube::_numSubs(), 10u);
    girar();
    EXPECT_EQ(deNueva, 1);  // fresh first snapshots

    // A material edited elsewhere keeps its photos here.
    poner("materiales", "AB0001", Nube::_matMap(*material("AB0001", 5)));
    girar();
    ASSERT_EQ(materiales.size(), 1);
    // Photos live in documents of their own, so the material's map brings none. They are put on
    // the record by hand here to see that the next version of the material takes them over.
    materiales[0]->fotos = {"foto"};
    poner("materiales", "AB0001", Nube::_matMap(*material("AB0001", 6)));
    girar();
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(materiales[0]->cantidad, 6);
    EXPECT_EQ(materiales[0]->fotos, ListaFotos{"foto"});
    EXPECT_EQ(deVieja, 1);
    // One call for the first snapshots and one for each of the two edits make 3, while the old
    // screen stays at the 1 it had before it was replaced.
    EXPECT_EQ(deNueva, 3);

    Nube::dejarDeEscuchar(&nueva);
    EXPECT_FALSE(Nube::_escuchando);
    EXPECT_EQ(Nube::_numSubs(), 0u);
    poner("materiales", "X", Nube::_matMap(*material("X")));
    girar();
    // A document written after the last screen left must not arrive: the list keeps its one
    // material and the callback isn't called again.
    EXPECT_EQ(materiales.size(), 1);
    EXPECT_EQ(deNueva, 3);
}

// The access log is shown newest first and cut to 100 entries, and the cut must drop the oldest
// ones.
TEST_F(Tienda, AccesosLosCienMasNuevos) {
    for (int i = 0; i < 150; ++i)
        poner("accesos", QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')),
              Map{{"usuario", QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0'))}, {"fechaHora", QStringLiteral("2026-12-09T08:%1:00.000").arg(i % 60, 2, 10, QLatin1Char('0')).replace("08:", QStringLiteral("%1:").arg(8 + i / 60, 2, 10, QLatin1Char('0')))}});
    QList<Acceso> vistos;
    QObject ctx;
    auto r = Nube::accesosStream(&ctx, [&](const QList<Acceso>& l) { vistos = l; });
    girar();
    ASSERT_EQ(vistos.size(), 100);
    // "a149" is dated 10:29 and "a050" 08:50. A hundred entries back from 149 end at 149 - 99 =
    // 50, so "a000" to "a049" are left out.
    EXPECT_EQ(vistos[0].usuario, "a149");
    EXPECT_EQ(vistos[99].usuario, "a050");
}

// Other clients write the access log too: whatever a value's type, the entry shows its text.
TEST_F(Tienda, AccesosDeOtrosClientesSeLeenComoTexto) {
    poner("accesos", "x", Map{{"usuario", 42}, {"rol", 2.5}, {"fechaHora", "2026-12-09T08:00:00.000"},
                              {"origen", true}});
    // Here `usuario` is missing and `rol` is null: both must read as empty text, not as a word
    // such as "null" on the screen.
    poner("accesos", "y", Map{{"fechaHora", "2026-12-09T07:00:00.000"}, {"rol", docstore::Value()}});
    QList<Acceso> vistos;
    QObject ctx;
    auto r = Nube::accesosStream(&ctx, [&](const QList<Acceso>& l) { vistos = l; });
    girar();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[0].usuario, "42");
    EXPECT_EQ(vistos[0].rol, "2.5");
    EXPECT_EQ(vistos[0].origen, "true");
    EXPECT_EQ(vistos[1].usuario, "");
    EXPECT_EQ(vistos[1].rol, "");
}

// A snapshot reuses the record of a document that didn't change, with two exceptions: a record
// marked as changed in place, and one whose date can't be read, since its "now" moves on with the
// clock.
TEST_F(Tienda, InstantaneaGuardaRegistrosSalvoCambiadosEnSitioYFechasIlegibles) {
    auto m1 = movimiento("AB0001", 5);
    m1.fechaHora = *fechaHoraDeDocumento("2026-12-01T08:00:00.000");
    poner("movimientos", "m1", Nube::_movMap(m1));
    poner("movimientos", "roto", Map{{"fechaHora", "no es fecha"}, {"codigo", "X"}});
    auto m0 = movimiento("AB0000", 2);
    m0.fechaHora = *fechaHoraDeDocumento("2026-11-01T08:00:00.000");
    poner("movimientos", "m0", Nube::_movMap(m0));
    QObject pantalla;
    Nube::escuchar(&pantalla, [] {});
    girar();
    ASSERT_EQ(movimientos.size(), 3);
    EXPECT_EQ(movimientos[0]->codigo, "X");  // unreadable: now, so first
    const auto primero = movimientos[1];
    const auto quieto = movimientos[2];
    const FechaHora antes = movimientos[0]->fechaHora;
    primero->nota = "cambio local sin guardar";
    // The mark is what tells the store that this record no longer matches its document. Without it
    // the record would pass for an unchanged one and the unsaved note would stay.
    marcarCambiado(*primero);

    // Time has to move before the next snapshot; otherwise a kept date and one read again would be
    // equal and the checks below could not tell them apart.
    reloj.advance(60'000);
    poner("movimientos", "m2", Nube::_movMap(movimiento("AB0002", 1)));
    girar();
    ASSERT_EQ(movimientos.size(), 4);
    EXPECT_EQ(movimientos.back(), quieto);  // an unchanged document keeps its record
    // Found by its code and not by position: the movement just added carries the same current
    // time, so which of the two comes first isn't what is tested.
    const auto roto = std::find_if(movimientos.begin(), movimientos.end(), [](const auto& m) { return m->codigo == "X"; });
    ASSERT_NE(roto, movimientos.end());
    EXPECT_EQ((*roto)->fechaHora, FechaHora::ahora());
    EXPECT_NE((*roto)->fechaHora, antes);
    const auto m1b = movimientos[movimientos.size() - 2];
    EXPECT_EQ(m1b->codigo, "AB0001");
    EXPECT_NE(m1b, primero);      // a new object for the record changed in place
    EXPECT_EQ(m1b->nota, "");     // with the stored values, not the local change
    Nube::dejarDeEscuchar(&pantalla);
}

// A load makes new records even where this computer has some, and they start without photos. When
// photos were received before, the load doesn't read them again; the listener's photos snapshot
// brings them back.
TEST_F(Tienda, LaCargaTraeRegistrosSinFotosYLaLecturaDeFondoNoSeRepite) {
    poner("materiales", "A", Nube::_matMap(*material("A")));
    poner("fotos", "mat_A_0", Map{{"tipo", "mat"}, {"codigo", "A"}, {"datos", "aGk="}});
    auto local = material("A");
    local->fotos = {"local"};
    materiales = {local};
    Nube::_fotosRecibidas = true;  // a second sign-in: photos came before
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    girar();
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_NE(materiales[0], local);
    EXPECT_TRUE(materiales[0]->fotos.isEmpty());  // they return with the photos snapshot
    QObject pantalla;
    Nube::escuchar(&pantalla, [] {});
    girar();
    EXPECT_EQ(materiales[0]->fotos, ListaFotos{"hi"});
    Nube::dejarDeEscuchar(&pantalla);
}

// Handing over from inside the callback replaces the subscriptions while the store is still
// calling the old screen. The new screen must get its first change exactly once, and the old one's
// leaving must not stop it.
TEST_F(Tienda, TraspasoDesdeDentroDeUnaLlamada) {
    // The sign-in screen's callback opens the main screen, which registers; then sign-in leaves.
    QObject login, principal;
    int dePrincipal = 0;
    bool hecho = false;
    Nube::escuchar(&login, [&] {
        // The handover is done a single time: a repeated call would register the main screen again
        // and restart its subscriptions.
        if (hecho) return;
        hecho = true;
        Nube::escuchar(&principal, [&] { ++dePrincipal; });
        Nube::dejarDeEscuchar(&login);
    });
    kit::esperarQue([&] { return dePrincipal > 0; }, 0, 0);
    EXPECT_TRUE(Nube::_escuchando);
    EXPECT_EQ(Nube::_numSubs(), 10u);
    EXPECT_EQ(dePrincipal, 1);
    poner("maquinas", "M-01", Nube::_maqMap(Maquina("M-01", "", "", 0, 0, "", "")));
    girar();
    EXPECT_EQ(dePrincipal, 2);
    EXPECT_EQ(listaMaquinas.size(), 1);
    Nube::dejarDeEscuchar(&principal);
}

// Listener snapshots with changes, insertions and removals in runs, many equal keys: each list
// equals a full read of the same documents sorted afresh.
TEST_F(Tienda, InstantaneasSucesivasIgualanUnaLecturaCompleta) {
    const FechaHora base = *fechaHoraDeDocumento("2026-12-01T08:00:00.000");
    // The minute is added to a fixed base in microseconds, so equal minutes give equal dates and
    // force ties; a negative minute falls before the base.
    auto mov = [&](const QString& id, int minuto, double lb) {
        Movimiento m = movimiento(id, lb);
        m.fechaHora = FechaHora::desdeUs(base.usDesdeEpoch() + minuto * 60'000'000LL);
        return Nube::_movMap(m);
    };
    // The document id goes into `numeroOrden`, which lets the comparison at the end see which
    // order stands in each place, even among equal dates.
    auto orden = [](const QString& id, const QString& fecha) {
        OrdenProduccion o;
        o.numeroOrden = id;
        o.fechaCreacion = fecha;
        return Nube::_ordenMap(o);
    };
    // One round of changes, sent as a single batch, so additions, changes and removals are mixed
    // in the same round.
    struct Paso {
        QStringList poner;   // id:minute:lb
        QStringList quitar;  // ids
    };
    QStringList inicial;
    // Forty documents on three distinct minutes: "m00", "m03" and "m06" all get minute 0. Among so
    // many ties the order rests on the documents' order, the part that putting changes into an
    // existing list can most easily get wrong.
    for (int i = 0; i < 40; ++i) inicial << QStringLiteral("m%1:%2:1").arg(i, 2, 10, QLatin1Char('0')).arg(i % 3);
    QStringList muchos;
    // "m10x00" to "m10x11" sort between "m10" and "m11", so the twelve new documents arrive as one
    // run in the middle of the collection.
    for (int i = 0; i < 12; ++i) muchos << QStringLiteral("m10x%1:%2:2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 4);
    QStringList fuera;
    for (int i = 20; i < 30; ++i) fuera << QStringLiteral("m%1").arg(i);
    const std::vector<Paso> pasos = {
        {inicial, {}},
        {{"m05:1:7", "m06:9:1", "m39:-5:3"}, {}},                 // same key, new key, last
        {muchos, {}},                                                  // a long run inserted
        {{"m30:0:4"}, fuera},                                          // a long run removed, its neighbour changed
        {{"a0:2:1", "a1:2:1", "m00:2:9"}, {"m01", "m02", "m03", "m04"}},  // at the front
        {{}, {"m05", "m06", "m07"}},
    };
    QObject pantalla;
    Nube::escuchar(&pantalla, [] {});
    girar();
    int paso = 0;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(paso++);
        auto lote = otro->batch();
        for (const QString& t : p.poner) {
            const QStringList c = t.split(u':');
            lote.set(otro->collection(ruta("movimientos")).document(c[0]), mov(c[0], c[1].toInt(), c[2].toDouble()));
            // The same ids go into orders, with other ties: minute 0 gives an empty date, 1 gives
            // 2026-12-02, and 9 gives 2026-12-01 because 9 % 3 + 1 = 1.
            lote.set(otro->collection(ruta("ordenes")).document(c[0]),
                     orden(c[0], c[1] == "0" ? QString() : QStringLiteral("2026-12-0%1").arg(c[1].toInt() % 3 + 1)));
        }
        for (const QString& id : p.quitar) {
            lote.remove(otro->collection(ruta("movimientos")).document(id));
            lote.remove(otro->collection(ruta("ordenes")).document(id));
        }
        auto w = lote.commit();
        auto t = w.wait();
        ASSERT_TRUE(resultado(t).ok());
        girar();
        // Copies of the lists as the listeners left them. They must be taken before the full read
        // below, whose handlers put their result in the same global lists.
        const ListaMovimientos vivos = movimientos;
        const ListaOrdenes ordenesVivas = listaOrdenes;

        // The same documents read in one go and sorted afresh.
        auto q = db->collection(ruta("movimientos")).get(docstore::Source::Server);
        auto r = resultado(q);
        ASSERT_TRUE(r.ok());
        // Calls the snapshot handler directly with the full read. The next round's listener
        // snapshot then has to work on from the list this call leaves behind.
        Nube::_alMovimientos(*r, false);
        auto qo = db->collection(ruta("ordenes")).get(docstore::Source::Server);
        auto ro = resultado(qo);
        ASSERT_TRUE(ro.ok());
        Nube::_alOrdenes(*ro, false);
        ASSERT_EQ(vivos.size(), movimientos.size());
        for (qsizetype i = 0; i < vivos.size(); ++i) {
            EXPECT_EQ(vivos[i]->codigo, movimientos[i]->codigo) << i;
            EXPECT_EQ(vivos[i]->cantidad, movimientos[i]->cantidad) << i;
            EXPECT_EQ(vivos[i]->fechaHora, movimientos[i]->fechaHora) << i;
        }
        ASSERT_EQ(ordenesVivas.size(), listaOrdenes.size());
        for (qsizetype i = 0; i < ordenesVivas.size(); ++i) {
            EXPECT_EQ(ordenesVivas[i]->numeroOrden, listaOrdenes[i]->numeroOrden) << i;
            EXPECT_EQ(ordenesVivas[i]->fechaCreacion, listaOrdenes[i]->fechaCreacion) << i;
        }
    }
    // 40 at first, plus 12 in the long run and "a0" and "a1" at the front, less 10, 4 and 3
    // removed, leaves 37. "m30" and "m00" were only changed and don't alter the count.
    EXPECT_EQ(movimientos.size(), 40 + 12 + 2 - 10 - 4 - 3);
    Nube::dejarDeEscuchar(&pantalla);
}

// Writes made while the shared server is out of reach wait on this computer; the count tells the screens.
TEST_F(Tienda, CuentaLasEscriturasQueEsperanAlServidor) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The local copy is a file in the temporary folder. The folder is declared first, so it is
    // destroyed after this client variable.
    auto conCopia = docstore::connectWithLocalCopy(*servidor, carpeta.filePath("copia.db"));
    Nube::usarBaseDatos(conCopia);
    Nube::enLinea = true;
    QObject pantalla;
    std::vector<int> vistos;
    Nube::alCambiarPendientes(&pantalla, [&](int n) { vistos.push_back(n); });
    EXPECT_EQ(Nube::escriturasPendientes(), 0);

    docstore::Faults caido;
    caido.unreachable = true;
    servidor->setFaults(caido);
    Nube::guardarMaterial(*material("AB0001"));
    Nube::guardarMovimiento(movimiento("AB0001", 5));
    girar();
    // Two saves, two waiting writes: the material and its movement count separately, and the
    // server's commit count stays at zero while they wait.
    EXPECT_EQ(Nube::escriturasPendientes(), 2);
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.back(), 2);
    EXPECT_EQ(servidor->commitCount(), 0);

    // The server back: the outbox drains and the count returns to zero.
    servidor->setFaults(docstore::Faults{});
    // Sending again takes time, so the clock is moved in steps of 250 ms until the outbox is
    // empty. The limit of 100 steps, 25 seconds, lets a stuck outbox fail the test and not hang
    // it.
    for (int i = 0; i < 100 && Nube::escriturasPendientes() > 0; ++i) {
        reloj.advance(250);
        girar(5);
    }
    EXPECT_EQ(Nube::escriturasPendientes(), 0);
    EXPECT_EQ(vistos.back(), 0);
    // Gives the store the fixture's database again before the client with the local copy and its
    // folder go out of scope.
    Nube::usarBaseDatos(db);
}

// A client without a local copy has no outbox, so its count is zero, and asking with no database
// at all must give zero too.
TEST_F(Tienda, SinCopiaNadaEspera) {
    EXPECT_EQ(Nube::escriturasPendientes(), 0);
    Nube::usarBaseDatos(nullptr);
    EXPECT_EQ(Nube::escriturasPendientes(), 0);
    Nube::usarBaseDatos(db);
}

// Another computer writes 10,000 materials and movements in a burst of batches, faster than this
// computer turns its event loop: the store takes the burst as few updates of each list (never a
// whole list made again per snapshot), and the lists equal the plain handling of a full read.
TEST_F(Tienda, UnaRafagaSeTomaComoUnaSolaActualizacion) {
    QObject pantalla;
    int llamadas = 0;
    Nube::escuchar(&pantalla, [&] { ++llamadas; });
    girar();
    // The calls for the first snapshots are taken off, so the count below is of the burst alone.
    llamadas = 0;
    constexpr int kLotes = 50, kPorLote = 200;
    // The results are kept and waited for together at the end. Waiting after each batch would let
    // its snapshot be handled on its own, and there would be no burst to group.
    std::vector<docstore::WriteResult> w;
    for (int l = 0; l < kLotes; ++l) {
        auto lote = otro->batch();
        for (int k = 0; k < kPorLote; ++k) {
            const int i = l * kPorLote + k;
            // 7919 shares no factor with 10,000, so the ids are all different but far from the
            // order of writing: i = 1 gives R07919 and i = 2 gives R05838. Insertions therefore
            // fall all over the lists and not just at the end.
            const QString id = QStringLiteral("R%1").arg((i * 7919) % 10'000, 5, 10, QLatin1Char('0'));
            if (i % 2) {
                lote.set(otro->collection(ruta("materiales")).document(id), Nube::_matMap(*material(id, i % 97)));
            } else {
                Movimiento m = movimiento(id, i % 13);
                // Only even values of i get here, so i % 500 gives 250 different seconds, each
                // shared by 20 of the 5,000 movements: ties again, to check their order.
                m.fechaHora = FechaHora::desdeUs(1'796'774'400'000'000LL + (i % 500) * 1'000'000LL);
                lote.set(otro->collection(ruta("movimientos")).document(id), Nube::_movMap(m));
            }
        }
        w.push_back(lote.commit());
    }
    ASSERT_TRUE(kit::esperarQue([&] { return std::all_of(w.begin(), w.end(), [](const auto& x) { return x.isDone(); }); }, 0, 0));
    girar();
    EXPECT_EQ(materiales.size(), 5000);
    EXPECT_EQ(movimientos.size(), 5000);
    // Fewer updates than batches: the snapshots that came together were handled together.
    EXPECT_LT(llamadas, kLotes);
    // The lower bound makes sure that the lists were filled through the listener and that the
    // screen was told.
    EXPECT_GE(llamadas, 1);

    // The plain handling: the same documents read in one go.
    const ListaMateriales mats = materiales;
    const ListaMovimientos movs = movimientos;
    auto qm = db->collection(ruta("materiales")).get(docstore::Source::Server);
    auto rm = resultado(qm);
    auto qv = db->collection(ruta("movimientos")).get(docstore::Source::Server);
    auto rv = resultado(qv);
    ASSERT_TRUE(rm.ok() && rv.ok());
    Nube::_olvidarLecturas();
    Nube::_alMateriales(*rm, false);
    Nube::_alMovimientos(*rv, false);
    ASSERT_EQ(materiales.size(), mats.size());
    for (qsizetype i = 0; i < mats.size(); ++i) {
        EXPECT_EQ(materiales[i]->codigo, mats[i]->codigo);
        EXPECT_EQ(materiales[i]->cantidad, mats[i]->cantidad);
    }
    ASSERT_EQ(movimientos.size(), movs.size());
    for (qsizetype i = 0; i < movs.size(); ++i) {
        EXPECT_EQ(movimientos[i]->codigo, movs[i]->codigo);
        EXPECT_EQ(movimientos[i]->fechaHora.usDesdeEpoch(), movs[i]->fechaHora.usDesdeEpoch());
    }
    Nube::dejarDeEscuchar(&pantalla);
}

namespace {
// What the user reads of a write the server refused, by what the write was.
TEST(TextoDeRechazo, SaysWhatWasNotSavedAndWhy) {
    using docstore::Code;
    // A label reads as kind, collection and key, parted by bars. Only the first two bars part it:
    // in "campos|materiales|PP/01|x" the key is "PP/01|x", so a code that holds a bar is shown
    // whole.
    struct {
        const char* etiqueta;
        Code codigo;
        const char* en;
        const char* es;
    } casos[] = {
        {"stock|materiales|AB0001", Code::NotFound,
         "The stock change of AB0001 was not saved: the material was deleted on another computer.",
         "El cambio de stock de AB0001 no se guardó: el material se borró en otra computadora."},
        {"campos|materiales|PP/01|x", Code::NotFound,
         "The changes to PP/01|x were not saved: the material was deleted on another computer.",
         "Los cambios de PP/01|x no se guardaron: el material se borró en otra computadora."},
        {"codigo|materiales|AB0001", Code::FailedPrecondition,
         "The code change of AB0001 was not saved: its stock changed on another computer meanwhile. Try it again.",
         "El cambio de código de AB0001 no se guardó: su stock cambió en otra computadora mientras tanto. Inténtalo de nuevo."},
        {"campos|maquinas|INY-2", Code::NotFound,
         "The changes to machine INY-2 were not saved: the machine was deleted on another computer.",
         "Los cambios de la máquina INY-2 no se guardaron: la máquina se borró en otra computadora."},
        {"campos|usuarios|ana", Code::NotFound,
         "The changes to user ana were not saved: the user was deleted on another computer.",
         "Los cambios del usuario ana no se guardaron: el usuario se borró en otra computadora."},
        {"", Code::NotFound, "", ""},  // a write of no name tells nothing
    };
    for (const auto& c : casos) {
        for (const char* idioma : {"en", "es"}) {
            // The text follows the global language at the moment of the call, so each case is
            // asked for twice, once in each language.
            idiomaActual = QString::fromLatin1(idioma);
            EXPECT_EQ(Nube::_textoRechazo(QString::fromUtf8(c.etiqueta), c.codigo),
                      QString::fromUtf8(idiomaActual == "es" ? c.es : c.en))
                << c.etiqueta << " " << idioma;
        }
    }
    // The language is global and outlives this test, so it is put back to English for those that
    // run after it.
    idiomaActual = "en";
}
}  // namespace

// The lists' keys put in order: by their bytes for long lists of dates, as a stable sort
// leaves them, equal keys in their first order, either way round and across zero.
TEST(OrdenDeClaves, ComoUnOrdenEstable) {
    // A fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937_64 azar(7);
    // The descending and the ascending order. Both are strict, which `std::stable_sort` requires:
    // equal keys count as neither before nor after each other.
    const std::function<bool(std::int64_t, std::int64_t)> ordenes[] = {
        [](std::int64_t a, std::int64_t b) { return a > b; },
        [](std::int64_t a, std::int64_t b) { return a < b; },
    };
    // Keys are drawn from `desde` up to, but not including, `desde + rango`. A range small beside
    // `n` gives many equal keys: 5 and 3 yield only 5, 6 and 7 for 20,000 entries.
    struct Caso {
        std::size_t n;
        std::int64_t desde, rango;
    };
    const Caso casos[] = {
        {100, 0, 10},                                     // short: the comparison sort
        {50'000, 1'767'225'600'000'000, 90'000'000'000},  // dates of a few days, some alike
        {50'000, -1'000'000, 2'000'000},                  // either side of zero
        {20'000, 5, 3},                                   // nearly all alike
    };
    for (const auto& antes : ordenes)
        for (const Caso& c : casos) {
            std::vector<std::pair<std::int64_t, std::uint32_t>> k;
            // The second member is the entry's place before sorting. Neither order looks at it, so
            // comparing whole pairs afterwards shows whether equal keys kept their first order.
            for (std::uint32_t i = 0; i < c.n; ++i) k.emplace_back(c.desde + std::int64_t(azar() % std::uint64_t(c.rango)), i);
            auto esperado = k;
            std::stable_sort(esperado.begin(), esperado.end(), [&](const auto& a, const auto& b) { return antes(a.first, b.first); });
            lecturas::ordenarClaves(k, antes);
            EXPECT_EQ(k, esperado) << c.n << " " << c.desde;
        }
}
