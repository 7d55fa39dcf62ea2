// The company's name and logo in the headers, live; the logo's upload and removal.
#include <QBuffer>
#include <QImage>
#include <QLabel>

#include "core/pantallas/encabezado_empresa.h"
#include "pantallas.h"

namespace {

using kit::esperarQue;

class Encabezado : public kit::Pantallas {};

TEST_F(Encabezado, NameAndLogoFollowTheCompanySettingsLive) {
    // The three widgets are built while no settings exist and are never rebuilt, so every later
    // change has to reach them live. They have no parent, hence the owning pointers.
    EstiloNombreEmpresa e;
    auto nombre = std::unique_ptr<QWidget>(nombreEmpresa85(e));
    auto logo = std::unique_ptr<QWidget>(logoEncabezado85(logoLoginBytes(), 76));
    auto vista = std::unique_ptr<QWidget>(imagenLogoEmpresa());
    kit::avanzar(100);
    EXPECT_EQ(nombre->toolTip(), "Warehouse Materials");
    EXPECT_FALSE(logo->property("logoPropio").toBool());
    EXPECT_GT(logo->width(), 0);
    // Without a logo of the company's own this widget takes no room, while the header logo above
    // still shows a default picture.
    EXPECT_EQ(vista->size(), QSize(0, 0));

    docstore::Map cfg;
    cfg.insert("cliente", "Plant 2");
    // The pointer is stored before the picture it names. The name must change at once and the logo
    // must stay the default until the picture arrives.
    cfg.insert("logoId", "no_existe");
    poner("config/general", cfg);
    ASSERT_TRUE(esperarQue([&] { return nombre->toolTip() == "Plant 2"; }));
    // Nothing is expected to change here, so a short wait gives a wrong change the time to show
    // itself.
    kit::avanzar(50);
    EXPECT_FALSE(logo->property("logoPropio").toBool());

    docstore::Map foto;
    foto.insert("datos", QString::fromLatin1(logoBytes().toBase64()));
    poner("fotos/no_existe", foto);
    ASSERT_TRUE(esperarQue([&] { return logo->property("logoPropio").toBool(); }));
    EXPECT_EQ(logo->height(), 80);
    EXPECT_EQ(vista->height(), 58);

    // Text that is no picture falls back.
    foto.insert("datos", "@@not base64@@");
    poner("fotos/no_existe", foto);
    ASSERT_TRUE(esperarQue([&] { return !logo->property("logoPropio").toBool(); }));
    EXPECT_EQ(vista->size(), QSize(0, 0));
}

// Runs a task without blocking and leaves its result where the caller can poll for it. The
// coroutine holds its own share of r, so the slot outlives a caller that stops waiting.
QCoro::Task<> correr(QCoro::Task<QString> t, std::shared_ptr<std::optional<QString>> r) { *r = co_await std::move(t); }

// A picture whose file has exactly n bytes (a PNG, then bytes its reader leaves alone).
QByteArray imagenDe(qsizetype n) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // n must be at least the size of the PNG itself; below that nothing is added and the result is
    // longer than n.
    b.append(QByteArray(n - b.size(), '\0'));
    return b;
}

TEST_F(Encabezado, LogoUploadLimitAndRemoval) {
    auto elegida = std::make_shared<std::optional<QByteArray>>();
    // The picker is a global function, kept here and put back at the end for the tests that
    // follow.
    const auto antes = elegirImagenLogo;
    elegirImagenLogo = [elegida](QWidget*, int calidad, int ancho) -> QCoro::Task<std::optional<QByteArray>> {
        EXPECT_EQ(calidad, 70);
        EXPECT_EQ(ancho, 512);
        co_return *elegida;
    };
    // Runs one upload to its end. A wait that runs out gives "(nothing)", which cannot be mistaken
    // for the empty message of a cancelled choice.
    auto subir = [&]() {
        auto r = std::make_shared<std::optional<QString>>();
        correr(_subirLogo85(nullptr), r);
        esperarQue([&] { return r->has_value(); }, 20000);
        return r->value_or("(nothing)");
    };
    // Taken before the refused uploads, to prove further down that none of them wrote anything.
    const auto commits = server->commitCount();
    *elegida = std::nullopt;
    EXPECT_EQ(subir(), "");
    *elegida = QByteArray();
    EXPECT_EQ(subir(), "That image could not be read; pick another one");
    *elegida = imagenDe(712'501);  // 950,004 characters of Base64
    // The limit is on the encoded text: every 3 bytes, or part of 3, become 4 characters. 712,501
    // bytes make 237,501 groups and 950,004 characters, while 712,500 make 237,500 groups and
    // exactly 950,000.
    EXPECT_EQ(subir(), "That image is too large; pick a smaller one");
    *elegida = QByteArray("%PDF-1.4 not a picture");
    EXPECT_EQ(subir(), "That file is not an image; pick another one");
    EXPECT_EQ(server->commitCount(), commits);
    *elegida = imagenDe(712'500);  // exactly 950,000
    // Confirms that the padded picture still decodes, so the upload below tests the size limit and
    // not the image check.
    ASSERT_FALSE(QImage::fromData(**elegida).isNull());
    EXPECT_EQ(subir(), "Logo saved");
    EXPECT_EQ(server->commitCount(), commits + 1) << "the picture and the settings in one batch";
    docstore::Map otra;
    otra.insert("cliente", "Plant 2");
    bool hayLogo = false;
    for (const auto& d : leer("fotos"))
        if (d.id() == "logo_empresa") hayLogo = d.get("datos").toString().size() == 950'000 && d.get("tipo").toString() == "logo";
    EXPECT_TRUE(hayLogo);
    auto cfg = leer("config");
    ASSERT_EQ(cfg.size(), 1);
    EXPECT_EQ(cfg[0].get("logoId").toString(), "logo_empresa");

    auto r = std::make_shared<std::optional<QString>>();
    correr(_quitarLogo85(), r);
    ASSERT_TRUE(esperarQue([&] { return r->has_value(); }));
    EXPECT_EQ(**r, "Logo removed");
    EXPECT_TRUE(leer("fotos").isEmpty());
    // Only the pointer goes; the settings document itself stays.
    EXPECT_FALSE(leer("config")[0].contains("logoId"));

    docstore::Faults f;
    f.rejectWrites = docstore::Status(docstore::Code::Aborted, "refused");
    server->setFaults(f);
    *elegida = imagenDe(200);
    // A refused write is reported as a failure, unlike one that is merely slow, which the next
    // test covers.
    EXPECT_EQ(subir(), "Could not save the logo. Check the connection.");
    EXPECT_TRUE(leer("fotos").isEmpty());
    elegirImagenLogo = antes;
}

// The server answers only after the 15 s wait: the writes are on their way, not failed, and the
// picture and the settings' pointer arrive together.
TEST_F(Encabezado, ALogoWriteStillQueuedWhenTheWaitRunsOutIsSavedLaterWhole) {
    const auto antes = elegirImagenLogo;
    elegirImagenLogo = [](QWidget*, int, int) -> QCoro::Task<std::optional<QByteArray>> { co_return imagenDe(300); };
    docstore::Faults lento;
    lento.delayMs = 20'000;
    server->setFaults(*db, lento);
    auto r = std::make_shared<std::optional<QString>>();
    correr(_subirLogo85(nullptr), r);
    // 17 s lies between the 15 s wait and the 20 s answer, so a result seen here can only come
    // from the wait running out.
    ASSERT_TRUE(esperarQue([&] { return r->has_value(); }, 17'000, 100));
    EXPECT_EQ(**r, "The logo will be saved when the connection returns");
    EXPECT_TRUE(leer("fotos").isEmpty());
    EXPECT_TRUE(leer("config").isEmpty());
    // At least 15 s have passed, so 6 more go beyond the 20 s delay and the queued writes land.
    kit::avanzar(6'000);
    ASSERT_EQ(leer("fotos").size(), 1);
    ASSERT_EQ(leer("config").size(), 1);
    EXPECT_EQ(leer("config")[0].get("logoId").toString(), "logo_empresa");

    // Emptied so that the next wait sees the removal's result and not the upload's.
    r->reset();
    correr(_quitarLogo85(), r);
    ASSERT_TRUE(esperarQue([&] { return r->has_value(); }, 17'000, 100));
    EXPECT_EQ(**r, "The logo will be removed when the connection returns");
    // Until the delayed removal lands, picture and pointer must both still be there; one without
    // the other would be a half-done write.
    EXPECT_EQ(leer("fotos").size(), 1);
    EXPECT_TRUE(leer("config")[0].contains("logoId"));
    kit::avanzar(6'000);
    EXPECT_TRUE(leer("fotos").isEmpty());
    EXPECT_FALSE(leer("config")[0].contains("logoId")) << "no pointer left to a missing picture";
    elegirImagenLogo = antes;
}

}  // namespace
