// The access log: the newest entries, live, with their origin.
#include <QLabel>

#include "core/pantallas/pantalla_accesos.h"
#include "core/sesion.h"
#include "pantallas.h"

namespace {

using kit::esperarQue;

class Accesos : public kit::Pantallas {};

// Builds one log entry. The time in f is ISO text with a fixed layout, so its text order is also
// its time order.
docstore::Map acceso(const QString& u, const QString& r, const QString& f, const QString& o) {
    docstore::Map m;
    m.insert("usuario", u);
    m.insert("rol", r);
    m.insert("fechaHora", f);
    m.insert("origen", o);
    return m;
}

TEST_F(Accesos, ListsTheNewestEntriesLiveWithTheirOrigin) {
    usuarioActual = "ana";
    {
        // The block ends this screen's life before reads are made to fail, so the second screen
        // starts with no entries of its own.
        PantallaAccesos p;
        ASSERT_TRUE(esperarQue([&] { return p.estado() != PantallaAccesos::Estado::Esperando; }));
        EXPECT_EQ(p.estado(), PantallaAccesos::Estado::Vacio);
        EXPECT_EQ(p.findChild<QLabel*>("mensajeAccesos")->text(), "No accesses recorded yet");
        // The three dates are in neither id nor writing order: a2 is the newest, then a1, then a3.
        // The order web, ana, raro can therefore come only from sorting by fechaHora.
        poner("accesos/a1", acceso("ana", "Admin", "2026-03-05T13:30:00.000", "app"));
        poner("accesos/a2", acceso("web", "", "2026-03-06T00:07:00.000", "team-page"));
        poner("accesos/a3", acceso("raro", "QC", "2026-03-04T08:00:00.000", ""));
        ASSERT_TRUE(esperarQue([&] { return p.entradas().rowCount() == 3; }));
        QStringList usuarios, detalles, origenes;
        for (int i = 0; i < 3; ++i) {
            const QModelIndex fila = p.entradas().index(i);
            usuarios << fila.data(Qt::DisplayRole).toString();
            detalles << fila.data(ui::RolSubtitulo).toString();
            origenes << fila.data(ui::RolDerecha).toString();
        }
        EXPECT_EQ(usuarios, (QStringList{"web", "ana", "raro"}));
        // 00:07 turns into 12:07 AM and 13:30 into 01:30 PM. An empty role drops the dot separator
        // along with the role.
        EXPECT_EQ(detalles, (QStringList{"2026-03-06 12:07 AM", "Admin · 2026-03-05 01:30 PM", "QC · 2026-03-04 08:00 AM"}));
        EXPECT_EQ(origenes, (QStringList{"team-page", "app", ""}));
    }
    docstore::Faults f;
    f.rejectReads = docstore::Status(docstore::Code::PermissionDenied, "no");
    // The fault must be in place before the screen is built, so that its first read is the one
    // refused.
    server->setFaults(f);
    PantallaAccesos p;
    ASSERT_TRUE(esperarQue([&] { return p.estado() == PantallaAccesos::Estado::Error; }));
    EXPECT_EQ(p.findChild<QLabel*>("mensajeAccesos")->text(), "Could not load the access log");
}

}  // namespace
