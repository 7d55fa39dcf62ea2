/*
 * Runs photo slots and verified production writes against the test server of the Tienda fixture. A
 * photo is one document per owner and index; changes made before the first delivery of photos wait
 * in _fotosPendientes, and _recibirFotos sends them. A verified write succeeds once the stored
 * document reads back with the record's values, and gives up after about ten seconds. Tests place
 * documents with poner, let started work run with girar or resultado, and look at the outcome with
 * leer. Time comes from the fixture's clock, so waits are measured on it and not in real time.
 */
#include "tienda.h"

#include <QRandomGenerator>

using docstore::Map;
using docstore::Value;

namespace {
QByteArray bytes(qsizetype n, char c = 'a') { return QByteArray(n, c); }
}  // namespace

TEST_F(Tienda, RanurasDeFotosEnElLimite) {
    Nube::enLinea = true;
    // Marks the first photos as received; without it the request would be held back, as in the
    // next test.
    Nube::_fotosRecibidas = true;
    poner("fotos", "mat_PP-01_1", Map{{"tipo", "mat"}, {"codigo", "PP/01"}, {"indice", 1}, {"datos", "dmllam8="}});
    poner("fotos", "mat_PP-01_2", Map{{"tipo", "mat"}, {"codigo", "PP/01"}, {"indice", 2}, {"datos", "dmllam8="}});
    // Base64 turns 3 bytes into 4 characters: 712,500 / 3 * 4 = 950,000. One byte more opens
    // another group of four, 950,004, and falls outside the limit.
    const QByteArray cabe = bytes(712'500), noCabe = bytes(712'501, 'b');
    ASSERT_EQ(cabe.toBase64().size(), 950'000);
    ASSERT_EQ(noCabe.toBase64().size(), 950'004);
    Nube::sincronizarFotos("mat", "PP/01", {cabe, noCabe});
    girar();
    // The slash of the code becomes a dash in the document name, while the codigo field keeps the
    // original.
    const auto s0 = leer("fotos", "mat_PP-01_0");
    ASSERT_TRUE(s0);
    EXPECT_EQ((*s0)["codigo"], Value("PP/01"));
    EXPECT_EQ((*s0)["indice"], Value(0));
    EXPECT_EQ((*s0)["tipo"], Value("mat"));
    EXPECT_EQ(QByteArray::fromBase64((*s0)["datos"].toString().toLatin1()), cabe);
    // Too large: the slot keeps its old photo, without a word.
    const auto s1 = leer("fotos", "mat_PP-01_1");
    ASSERT_TRUE(s1);
    EXPECT_EQ((*s1)["datos"], Value("dmllam8="));
    EXPECT_FALSE(leer("fotos", "mat_PP-01_2"));  // beyond the list: deleted

    Nube::sincronizarFotos("mat", "PP/01", {});
    girar();
    EXPECT_TRUE(todos("fotos").isEmpty());
}

TEST_F(Tienda, PeticionesPendientesSeRepitenUnaVez) {
    auto m = std::make_shared<MaterialAlmacen>("AB0001", "ABS", 1, "2026-12-09");
    materiales = {m};
    auto molde = std::make_shared<Molde>("MO1", "Cap", "1", "In rack", "x");
    listaMoldes = {molde};
    poner("fotos", "mat_AB0001_0", Map{{"tipo", "mat"}, {"codigo", "AB0001"}, {"indice", 0}, {"datos", "dmllam8="}});
    poner("fotos", "mol_MO1_0", Map{{"tipo", "mol"}, {"codigo", "MO1"}, {"indice", 0}, {"datos", "dmllam8="}});
    // Taken after the set-up, so that its own writes do not count in the comparisons below.
    const auto arreglo = servidor->commitCount();

    Nube::enLinea = true;
    m->fotos = {"nueva"};
    Nube::sincronizarFotos("mat", "AB0001", {"primera"});
    Nube::sincronizarFotos("mat", "AB0001", m->fotos);  // replaces the earlier request
    Nube::borrarFotosDe("mol", "MO1");
    girar();
    // Nothing may reach the server before the first delivery, or slots could be overwritten before
    // the cloud's photos are known.
    EXPECT_EQ(servidor->commitCount(), arreglo);
    // One entry per owner: the second request for the material took the place of the first, and
    // the deletion for the mould is the other.
    ASSERT_EQ(Nube::_fotosPendientes.size(), 2u);
    EXPECT_EQ(Nube::_fotosPendientes[0].first, "mat_AB0001");

    // The first photos arrive (older cloud photos): the local change wins and is written.
    Nube::_recibirFotos(todos("fotos"));
    EXPECT_TRUE(Nube::_fotosRecibidas);
    EXPECT_TRUE(Nube::_fotosPendientes.empty());
    EXPECT_EQ(m->fotos, ListaFotos{"nueva"});
    // A pending deletion also wins over the delivered photo, so the mould stays without one.
    EXPECT_TRUE(molde->fotos.isEmpty());
    girar();
    const auto s0 = leer("fotos", "mat_AB0001_0");
    ASSERT_TRUE(s0);
    EXPECT_EQ((*s0)["datos"], Value(QString::fromLatin1(QByteArray("nueva").toBase64())));
    EXPECT_FALSE(leer("fotos", "mol_MO1_0"));
    // The replay has been written by now, so an unchanged count after the second delivery shows
    // that it is not sent again.
    const auto despues = servidor->commitCount();
    // A second delivery replays nothing.
    Nube::_recibirFotos(todos("fotos"));
    girar();
    EXPECT_EQ(servidor->commitCount(), despues);
    EXPECT_EQ(m->fotos, ListaFotos{"nueva"});
}

TEST_F(Tienda, AdjuntarFotosToleraDocumentosRaros) {
    auto m = std::make_shared<MaterialAlmacen>("A", "x", 1, "d");
    auto sin = std::make_shared<MaterialAlmacen>("B", "x", 1, "d");
    sin->fotos = {"propia"};
    auto maq = std::make_shared<Maquina>("M-01", "", "", 0, 0, "", "");
    maq->fotos = {"vieja"};
    materiales = {m, sin};
    listaMaquinas = {maq};
    const auto b64 = [](const char* s) { return QString::fromLatin1(QByteArray(s).toBase64()); };
    // Tolerated oddities: the index may be text, as here, and a missing one reads as 0. Documents
    // 2 and 3 therefore claim the same slot and the later one wins. Damaged or empty data is
    // passed over.
    poner("fotos", "1", Map{{"tipo", "mat"}, {"codigo", "A"}, {"indice", "2"}, {"datos", b64("dos")}});
    poner("fotos", "2", Map{{"tipo", "mat"}, {"codigo", "A"}, {"datos", b64("cero")}});
    poner("fotos", "3", Map{{"tipo", "mat"}, {"codigo", "A"}, {"indice", 0}, {"datos", b64("cero-bis")}});
    poner("fotos", "4", Map{{"tipo", "mat"}, {"codigo", "A"}, {"indice", 1}, {"datos", "@@no base64@@"}});
    poner("fotos", "5", Map{{"tipo", "mat"}, {"codigo", "A"}, {"indice", 1}, {"datos", ""}});
    poner("fotos", "6", Map{{"tipo", "maq"}, {"codigo", "Prensa vieja"}, {"datos", b64("otra")}});
    Nube::_fotosRecibidas = true;
    Nube::_recibirFotos(todos("fotos"));
    // Slots 0 and 2 are filled and slot 1 is not, and the list closes the gap.
    EXPECT_EQ(m->fotos, (ListaFotos{"cero-bis", "dos"}));
    // An owner without any document keeps the photos it has in memory.
    EXPECT_EQ(sin->fotos, ListaFotos{"propia"});
    EXPECT_EQ(maq->fotos, ListaFotos{"vieja"});  // photos under a former name attach to nobody
}

// Slots are checked without being decoded: the check agrees with the decoder that refuses
// damaged text, on texts of every length, padding and stray character.
TEST(Fotos, LaRevisionDelBase64CoincideConElDecodificador) {
    // The fixed seed repeats the same 20,000 texts in each run, so a failure can be reproduced.
    QRandomGenerator rng(12);
    const QByteArray letras("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/===-_ @\n\xc3");
    for (int i = 0; i < 20000; ++i) {
        QByteArray t;
        const int n = rng.bounded(14);
        // The first 64 characters are the valid alphabet. One draw in eight picks from the whole
        // string, with padding, the URL variants, blanks and a non-ASCII byte, so that many texts
        // are valid or nearly so.
        for (int k = 0; k < n; ++k) t += letras[rng.bounded(rng.bounded(8) == 0 ? int(letras.size()) : 64)];
        // The upper bound is exclusive: one text in three gets one to three extra padding signs.
        if (rng.bounded(3) == 0) t += QByteArray(rng.bounded(1, 4), '=');
        // Without the abort option the decoder would skip stray characters and accept damaged
        // text.
        const bool qt = bool(QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors));
        ASSERT_EQ(Nube::_base64Valido(t), qt) << t.constData();
    }
}

namespace {
// A record without a docId, as before its first save. Its numbers agree: 1990 piezas and 10 scrap
// make 500 shots times 4 cavidades.
std::shared_ptr<RegistroProduccion> registro() {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 0));
    r->maquina = "M-01";
    r->shots = 500;
    r->disparoGramos = 12.5;
    r->cavidades = 4;
    r->piezas = 1990;
    r->scrap = 10;
    r->turno = "1st";
    r->horaInicio = "06:00";
    return r;
}
}  // namespace

TEST_F(Tienda, GuardadoVerificadoSinEsperasCuandoYaEsta) {
    Nube::enLinea = true;
    auto r = registro();
    auto t = Nube::guardarProduccionVerificado(r);
    const auto inicio = reloj.nowMs();
    EXPECT_TRUE(resultado(t));  // the clock never moves: no 600 ms pause was needed
    EXPECT_EQ(reloj.nowMs(), inicio);
    // The save gives the record its new identifier, which the update below needs to find the
    // document.
    ASSERT_EQ(r->docId.size(), 20);
    const auto d = leer("produccion", r->docId);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, Nube::_prodMap(*r));

    r->piezas = 1980;
    auto u = Nube::actualizarProduccionVerificado(r);
    EXPECT_TRUE(resultado(u));
    EXPECT_EQ((*leer("produccion", r->docId))["piezas"], Value(1980.0));
}

TEST_F(Tienda, GuardadoVerificadoFallidoConservaElIdentificador) {
    Nube::enLinea = true;
    docstore::Faults rechazo;
    rechazo.rejectWrites = docstore::Status(docstore::Code::PermissionDenied, "no");
    servidor->setFaults(*db, rechazo);
    auto r = registro();
    auto t = Nube::guardarProduccionVerificado(r);
    EXPECT_FALSE(resultado(t));
    // The identifier stays on the record after a failure, so that a retry cannot create a second
    // document for the same shift.
    EXPECT_EQ(r->docId.size(), 20);
    servidor->clearFaults(*db);
    // Saving again with that docId writes the same document.
    const QString id = r->docId;
    auto t2 = Nube::guardarProduccionVerificado(r);
    EXPECT_TRUE(resultado(t2));
    EXPECT_EQ(r->docId, id);
    EXPECT_TRUE(leer("produccion", id));

    // Numbers that are not finite are never written.
    r->piezas = NAN;
    auto t3 = Nube::guardarProduccionVerificado(r);
    EXPECT_FALSE(resultado(t3));
    // The save with NaN fails and leaves the stored 1990 untouched.
    EXPECT_EQ((*leer("produccion", id))["piezas"], Value(1990.0));
}

TEST_F(Tienda, EscrituraVerificadaConLimiteDeDiezSegundos) {
    Nube::enLinea = true;
    docstore::Faults mudo;
    mudo.neverAnswer = true;
    servidor->setFaults(*db, mudo);
    auto r = registro();
    const auto inicio = reloj.nowMs();
    auto t = Nube::guardarProduccionVerificado(r);
    // The second argument makes the clock move on while the task waits; the 100 ms allowed above
    // the limit are one such step.
    EXPECT_FALSE(resultado(t, 100));
    EXPECT_GE(reloj.nowMs() - inicio, 10'000);
    EXPECT_LE(reloj.nowMs() - inicio, 10'100);
}

TEST_F(Tienda, ActualizarDocumentoBorradoFalla) {
    Nube::enLinea = true;
    auto r = registro();
    r->docId = "ya-no-existe";
    auto t = Nube::actualizarProduccionVerificado(r);
    EXPECT_FALSE(resultado(t));
    // Without a docId there is no document to update, and the call fails instead of creating one.
    // The commit count confirms that neither attempt wrote anything.
    auto sinId = registro();
    auto t2 = Nube::actualizarProduccionVerificado(sinId);
    EXPECT_FALSE(resultado(t2));
    EXPECT_EQ(servidor->commitCount(), 0);
}

TEST_F(Tienda, LecturaDeVueltaPorContenidoHastaElPlazo) {
    Nube::enLinea = true;
    auto r = registro();
    r->docId = "p1";
    poner("produccion", "p1", Nube::_prodMap(*r));
    // This client's answers take 100 ms; the other computer changes a compared key right
    // after the update lands, so the server never holds this edit's values.
    docstore::Faults lento;
    lento.delayMs = 100;
    servidor->setFaults(*db, lento);
    r->piezas = 1500;
    const auto inicio = reloj.nowMs();
    auto t = Nube::actualizarProduccionVerificado(r);
    // The answer delay has to pass before the other computer's write. The assertion below makes
    // sure that the update landed first; in the opposite order it would overwrite the foreign
    // change and the read back would match.
    reloj.advance(100);
    girar();
    ASSERT_EQ((*leer("produccion", "p1"))["piezas"], Value(1500.0));
    auto cambiado = Nube::_prodMap(*r);
    cambiado["scrap"] = 99.0;
    poner("produccion", "p1", cambiado);
    EXPECT_FALSE(resultado(t, 100));
    // The window: 10 s after the write, plus at most one pause and one read.
    const auto dur = reloj.nowMs() - inicio;
    // 10,100 is the 100 ms of the write plus the 10 s window. The upper bound adds a 600 ms pause
    // and 200 ms for the last read and a clock step.
    EXPECT_GT(dur, 10'100);
    EXPECT_LE(dur, 10'100 + 600 + 200);

    // The same for a save over an earlier document with other values.
    auto g = Nube::guardarProduccionVerificado(r);
    reloj.advance(100);
    girar();
    poner("produccion", "p1", cambiado);
    EXPECT_FALSE(resultado(g, 100));
}

TEST(CoincideProduccion, LecturaTolerante) {
    RegistroProduccion r;
    r.fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 0));
    r.shots = 12;
    r.piezas = 12.0;
    Map d = Nube::_prodMap(r);
    EXPECT_TRUE(Nube::_coincideProduccion(d, r));
    // Numbers are compared after reading, not by stored type: the text "12.0" equals 12.0, and
    // 12.7 shots are cut to 12.
    d["piezas"] = "12.0";
    d["shots"] = 12.7;
    EXPECT_TRUE(Nube::_coincideProduccion(d, r));
    d["shots"] = "doce";
    EXPECT_FALSE(Nube::_coincideProduccion(d, r));
    d = Nube::_prodMap(r);
    d.remove("turno");  // missing text reads empty, as the record's
    EXPECT_TRUE(Nube::_coincideProduccion(d, r));
    // The same moment written without milliseconds does not match, so the date is compared by its
    // written form.
    d["fechaHora"] = "2026-12-09T06:00:00";
    EXPECT_FALSE(Nube::_coincideProduccion(d, r));
    d = Nube::_prodMap(r);
    d["maquina"] = "otra";  // not compared
    EXPECT_TRUE(Nube::_coincideProduccion(d, r));
}
