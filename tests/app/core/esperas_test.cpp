// What the store waits on keeps no database client of its own: when the app lets go of its client
// (the engine's shutdown, the sign-in screen gone in the middle of the load), the client goes, its
// unanswered reads and writes end as cancelled, and the store's waiting tasks end with them, so no
// frame of theirs is left at exit.
#include "tienda.h"

TEST_F(Tienda, NoWaitOfTheStoreKeepsTheClientTheAppLetGoOf) {
    auto propio = servidor->connect();
    const std::weak_ptr<docstore::Database> vivo = propio;
    Nube::usarBaseDatos(propio);
    propio.reset();
    // The server takes every request and never answers.
    docstore::Faults mudo;
    mudo.neverAnswer = true;
    servidor->setFaults(mudo);
    Nube::enLinea = true;
    auto carga = Nube::cargarTodo();
    auto fotos = Nube::_cargarFotosEnFondo();
    auto borrar = Nube::borrarMaterial("AB0001");
    auto logo = Nube::guardarLogo("aGk=");
    auto prod = Nube::guardarProduccionVerificado(std::make_shared<RegistroProduccion>());
    auto reg = std::make_shared<RegistroProduccion>();
    reg->docId = "r1";
    auto edicion = Nube::actualizarProduccionVerificado(reg);
    girar();
    EXPECT_FALSE(carga.isReady());
    EXPECT_FALSE(borrar.isReady());

    Nube::usarBaseDatos(nullptr);
    girar();
    EXPECT_TRUE(vivo.expired());
    EXPECT_TRUE(terminar(carga));
    EXPECT_FALSE(Nube::errorCarga.isEmpty());
    EXPECT_TRUE(terminar(fotos));
    EXPECT_TRUE(terminar(borrar));
    EXPECT_EQ(resultado(logo), Nube::EscrituraLogo::Fallida);
    EXPECT_FALSE(resultado(prod));
    EXPECT_FALSE(resultado(edicion));
}
