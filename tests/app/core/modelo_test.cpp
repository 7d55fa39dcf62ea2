/*
 * Covers the data records, the ISO date text they are stored with, the seed catalogue and the
 * global lists. Date tests go from text to FechaHora and back, and compare instants in
 * milliseconds or microseconds since the epoch. The seed is checked by totals over all rows and
 * then by two rows in full. The list tests work on shared globals, so they reset or clear what
 * they use before relying on it; one date test changes the process time zone and restores it.
 */
#include "core/listas.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

TEST(Registros, ValoresDerivados) {
    // With no grade the name stands alone, without a trailing space.
    MaterialAlmacen a("X1", "ABS", 1, "2026-12-09");
    EXPECT_EQ(a.nombreCompleto(), "ABS");
    a.grado = "HF-1";
    EXPECT_EQ(a.nombreCompleto(), "ABS HF-1");

    // A tonnage of 0 means none is shown. Later, 150.0 is written as 150 while 12.5 keeps its
    // decimal.
    Maquina m("M-01", "", "X-1", 0, 0, "admin", "");
    EXPECT_EQ(m.descripcion(), "X-1");
    m.capacidadToneladas = 150.0;
    EXPECT_EQ(m.descripcion(), "X-1 150 t");
    m.capacidadToneladas = 12.5;
    m.marca = "Acme";
    EXPECT_EQ(m.descripcion(), "Acme X-1 12.5 t");
    Maquina vacia("M", "", "", 0, 0, "", "");
    EXPECT_EQ(vacia.descripcion(), "");

    // "In use" is the text when there is neither a pause nor an order. A pause takes its place,
    // and the order, mold and material then follow, joined by dots.
    EXPECT_EQ(m.textoUso(), "In use");
    m.pausaCorta = true;
    EXPECT_EQ(m.textoUso(), "PAUSED");
    m.usoOrden = "77";
    m.usoMoldeCodigo = "MO0001";
    m.usoMaterial = "ABS HF-1";
    EXPECT_EQ(m.textoUso(), QString::fromUtf8("PAUSED · Order #77 · Mold MO0001 · ABS HF-1"));

    EXPECT_FALSE(m.esAutomatica78());
    // The comparison is case sensitive: a capital A is not recognised.
    m.modoTrabajo = "Automatica";
    EXPECT_FALSE(m.esAutomatica78());
    m.modoTrabajo = "automatica";
    EXPECT_TRUE(m.esAutomatica78());

    Usuario u("ana", "1234", "Editor");
    EXPECT_EQ(u.idioma, "en");
    EXPECT_EQ(u.ultimaMaquina, "");
}

TEST(FechaHoraIso, EscrituraConMicrosSoloCuandoHay) {
    const QDateTime t(QDate(2026, 12, 9), QTime(7, 5, 3, 120));
    EXPECT_EQ(textoIsoLocal(FechaHora(t)), "2026-12-09T07:05:03.120");
    // The second argument holds the microseconds below the millisecond, padded to three digits:
    // 120 ms and 45 µs give .120045. At zero the text stops at milliseconds.
    EXPECT_EQ(textoIsoLocal(FechaHora(t, 45)), "2026-12-09T07:05:03.120045");
    EXPECT_EQ(textoIsoLocal(FechaHora(QDateTime(QDate(2026, 1, 2), QTime(0, 0)))), "2026-01-02T00:00:00.000");
}

TEST(FechaHoraIso, Lectura) {
    struct Caso {
        const char* texto;
        bool valida;
        const char* local;  // expected local ISO text, for local values
    };
    // A fraction is read by place value, so .5 is 500 ms. Digits past the sixth are cut, not
    // rounded: .1234567 gives .123456. Outer blanks are ignored, but an hour without minutes, a
    // point without digits or text after the zone makes the whole value invalid.
    const Caso casos[] = {
        {"2026-12-09", true, "2026-12-09T00:00:00.000"},
        {"2026-12-09T10:11", true, "2026-12-09T10:11:00.000"},
        {"2026-12-09 10:11:12", true, "2026-12-09T10:11:12.000"},
        {"2026-12-09T10:11:12.5", true, "2026-12-09T10:11:12.500"},
        {"2026-12-09T10:11:12.123456", true, "2026-12-09T10:11:12.123456"},
        {"2026-12-09T10:11:12.1234567", true, "2026-12-09T10:11:12.123456"},
        {"  2026-12-09T10:11:12.000  ", true, "2026-12-09T10:11:12.000"},
        {"2026-02-30", false, ""},
        {"2026-12-09T25:00", false, ""},
        {"2026-12-09T10", false, ""},
        {"9/12/2026", false, ""},
        {"", false, ""},
        {"abc", false, ""},
        {"2026-12-09T10:11:12.", false, ""},
        {"2026-12-09T10:11:12Zjunk", false, ""},
    };
    for (const Caso& c : casos) {
        const auto r = fechaHoraDeDocumento(QString::fromLatin1(c.texto));
        EXPECT_EQ(r.has_value(), c.valida) << c.texto;
        // Skips the comparison when nothing was parsed, so no empty optional is read; the mismatch
        // is already reported above.
        if (r && c.valida) {
            EXPECT_EQ(textoIsoLocal(*r), QString::fromLatin1(c.local)) << c.texto;
        }
    }
    // A zone designator gives the same instant in UTC.
    const auto z = fechaHoraDeDocumento("2026-12-09T10:00:00Z");
    // 12:00 less two hours and 05:30 plus four and a half hours are both 10:00 UTC.
    const auto p = fechaHoraDeDocumento("2026-12-09T12:00:00+02:00");
    const auto q = fechaHoraDeDocumento("2026-12-09T05:30:00-0430");
    ASSERT_TRUE(z && p && q);
    EXPECT_EQ(z->t().timeSpec(), Qt::UTC);
    EXPECT_EQ(z->usDesdeEpoch(), p->usDesdeEpoch());
    EXPECT_EQ(z->usDesdeEpoch(), q->usDesdeEpoch());
    EXPECT_EQ(z->t().toUTC().time(), QTime(10, 0));
}

TEST(FechaHoraIso, LocalAlrededorDelCambioDeHora) {
    // TZ belongs to the whole process, so the old value is kept for the end. tzset makes the C
    // library read the new one.
    const QByteArray tzAntes = qgetenv("TZ");
    qputenv("TZ", "America/Chicago");
    tzset();
    // In this zone the clock jumps from 02:00 to 03:00 on 9 March 2031 and repeats the hour from
    // 01:00 on 2 November. 01:30 on that day therefore names two instants.
    for (const char* t : {"2031-03-09T01:59:59.000", "2031-03-09T03:00:00.000", "2031-03-09T03:30:00.250",
                          "2031-11-02T00:30:00.000", "2031-11-02T01:30:00.000", "2031-11-02T02:30:00.000",
                          "2031-07-04T12:00:00.000", "2031-12-25T23:59:00.000"}) {
        const auto f = fechaHoraDeDocumento(t);
        ASSERT_TRUE(f) << t;
        // Qt's own parser is the reference, so for a repeated hour both must choose the same
        // instant.
        const QDateTime q = QDateTime::fromString(QString::fromLatin1(t), Qt::ISODateWithMs);
        EXPECT_EQ(f->msDesdeEpoch(), q.toMSecsSinceEpoch()) << t;
        EXPECT_EQ(textoIsoLocal(*f), QString::fromLatin1(t)) << t;
    }
    // qgetenv gives an empty array for an unset variable; removing TZ in that case avoids leaving
    // it defined but empty.
    if (tzAntes.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", tzAntes);
    tzset();
}

TEST(CatalogoSemilla, EstructuraDeLasFilas) {
    const ListaMateriales c = catalogoSemilla();
    // Fatal, because rows are read by index further down, up to 152.
    ASSERT_EQ(c.size(), 153);
    // Rows are held by pointer; the wrapper dereferences them so each predicate can take a plain
    // record.
    auto cuenta = [&](auto pred) { return std::count_if(c.begin(), c.end(), [&](const auto& m) { return pred(*m); }); };
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.grado.isEmpty(); }), 152);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.lote.isEmpty(); }), 144);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.nota.isEmpty(); }), 142);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.ubicacion.isEmpty(); }), 139);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.categoria.isEmpty(); }), 138);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.proveedor.isEmpty(); }), 135);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return !m.presentacion.isEmpty(); }), 6);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return m.tempSecado == 300.0; }), 3);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return m.tempSecado == 250.0; }), 2);
    // Three rows at 300 and two at 250 make up all five, so no other drying temperature occurs. An
    // empty optional never equals a number, which keeps rows without one out of the first two
    // counts.
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return m.tempSecado.has_value(); }), 5);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return m.cantidad == 0; }), 34);
    EXPECT_EQ(cuenta([](const MaterialAlmacen& m) { return m.cantidad != std::floor(m.cantidad); }), 23);
    double maximo = 0;
    for (const auto& m : c) {
        EXPECT_FALSE(m->codigo.isEmpty() || m->nombre.isEmpty() || m->fecha.isEmpty() || m->color.isEmpty()) << m->codigo.toStdString();
        EXPECT_GE(m->cantidad, 0);
        EXPECT_EQ(m->stockMinimo, 0);
        EXPECT_TRUE(m->creadoPor.isEmpty());
        EXPECT_TRUE(m->fotos.isEmpty());
        maximo = std::max(maximo, m->cantidad);
    }
    EXPECT_EQ(maximo, 6300);

    QSet<QString> codigos;
    int deForma = 0, conBarra = 0;
    // The strict form is two capitals and four digits. The 59 codes that miss it (153 less 94)
    // must still fit the looser pattern of 1 to 18 capitals, digits, blanks, slashes or hyphens.
    const QRegularExpression forma("^[A-Z]{2}[0-9]{4}$"), libre("^[A-Z0-9 /-]{1,18}$");
    for (const auto& m : c) {
        codigos.insert(m->codigo);
        if (forma.match(m->codigo).hasMatch()) ++deForma;
        else EXPECT_TRUE(libre.match(m->codigo).hasMatch()) << m->codigo.toStdString();
        if (m->codigo.contains('/')) ++conBarra;
    }
    // A set as large as the catalogue means that no code is repeated.
    EXPECT_EQ(codigos.size(), 153);
    EXPECT_EQ(deForma, 94);
    EXPECT_EQ(conBarra, 3);

    for (int i = 0; i < 153; ++i) EXPECT_EQ(c[i]->fecha, i < 6 ? "2026-12-03" : "2026-12-09") << i;

    // This row has every text field filled; the one at index 146 shows that absent values stay
    // empty.
    const MaterialAlmacen& r1 = *c[0];
    EXPECT_EQ(r1.codigo, "UL0001");
    EXPECT_EQ(r1.nombre, "ULTEM");
    EXPECT_EQ(r1.grado, "2300F-7301");
    EXPECT_EQ(r1.lote, "1008496949");
    EXPECT_EQ(r1.categoria, "ULTEM");
    EXPECT_EQ(r1.proveedor, "SABIC");
    EXPECT_EQ(r1.presentacion, "BOLSA 55Lb.");
    EXPECT_EQ(r1.color, "BLACK");
    EXPECT_EQ(r1.ubicacion, "PISO DE MATERIALES");
    EXPECT_EQ(r1.cantidad, 100);
    EXPECT_EQ(r1.tempSecado, 300.0);
    EXPECT_EQ(r1.nota, "MATERIAL EN PISO DE MATERIALES BOLSAS BLANCAS");
    const MaterialAlmacen& r147 = *c[146];
    EXPECT_EQ(r147.codigo, "ABSWHT");
    EXPECT_EQ(r147.nombre, "ABS 747-WHITE");
    EXPECT_EQ(r147.grado, "PA-747");
    EXPECT_EQ(r147.lote, "");
    EXPECT_EQ(r147.categoria, "ABS");
    EXPECT_EQ(r147.proveedor, "");
    EXPECT_EQ(r147.presentacion, "");
    EXPECT_EQ(r147.color, "WHITE");
    EXPECT_EQ(r147.ubicacion, "AL1-A3");
    EXPECT_EQ(r147.cantidad, 37);
    // A missing drying temperature is an empty optional, not 0.
    EXPECT_FALSE(r147.tempSecado.has_value());
    EXPECT_EQ(r147.nota, "MATERIAL EN CAJA DE CARTON");
    EXPECT_EQ(r147.fecha, "2026-12-09");
}

TEST(Listas, ContenidoInicialYUsuarioIncorporado) {
    // Must come before the reset, which creates the built-in user whose password is checked below.
    qputenv("QUARNEL_ADMIN_PASSWORD", "4321");
    reiniciarListas();
    EXPECT_EQ(materiales.size(), 153);
    ASSERT_EQ(listaUsuarios.size(), 1);
    EXPECT_EQ(listaUsuarios[0]->nombre, "admin");
    EXPECT_EQ(listaUsuarios[0]->contrasena, "4321");
    EXPECT_EQ(listaUsuarios[0]->rol, "Super Admin");
    EXPECT_EQ(listaUsuarios[0]->idioma, "en");
    EXPECT_TRUE(movimientos.isEmpty() && produccion.isEmpty() && listaOrdenes.isEmpty());
}

TEST(Listas, OrdenesPorTextoYReemplazoDeRegistro) {
    ListaOrdenes o;
    for (const char* f : {"2026-12-09T08:00:00.000", "", "2026-12-09T15:30:00.000", "2026-12-08T23:00:00.000"}) {
        auto x = std::make_shared<OrdenProduccion>();
        x->fechaCreacion = f;
        o << x;
    }
    // The newest order comes first. The dates are compared as text, which agrees with time order
    // because they share one fixed-width layout; an empty date sorts last.
    ordenarOrdenes(o);
    EXPECT_EQ(o[0]->fechaCreacion, "2026-12-09T15:30:00.000");
    EXPECT_EQ(o[1]->fechaCreacion, "2026-12-09T08:00:00.000");
    EXPECT_EQ(o[3]->fechaCreacion, "");

    produccion.clear();
    auto viejo = std::make_shared<RegistroProduccion>();
    viejo->docId = "d1";
    viejo->fechaHora = QDateTime(QDate(2026, 12, 1), QTime(6, 0));
    auto otro = std::make_shared<RegistroProduccion>();
    otro->fechaHora = QDateTime(QDate(2026, 12, 5), QTime(6, 0));
    produccion << otro << viejo;
    // A copy with the same docId is the listed one.
    auto copia = std::make_shared<RegistroProduccion>(*viejo);
    // Copied from viejo, so it keeps docId d1 and differs in its date alone.
    auto nuevo = std::make_shared<RegistroProduccion>(*viejo);
    nuevo->fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 0));
    // copia is a different object from the listed viejo, so the match has to come from docId. The
    // new date, 9 December, then moves the record ahead of the one from the 5th.
    reemplazarRegistroProduccion(copia, nuevo);
    ASSERT_EQ(produccion.size(), 2);
    // Comparing shared pointers compares addresses: the list must hold nuevo itself, not a copy.
    EXPECT_EQ(produccion[0], nuevo);
    EXPECT_EQ(produccion[1], otro);
    // Not listed and without docId: put first, then sorted.
    auto suelto = std::make_shared<RegistroProduccion>();
    auto editado = std::make_shared<RegistroProduccion>();
    editado->fechaHora = QDateTime(QDate(2026, 12, 3), QTime(6, 0));
    // With no match the list grows to three, and sorting carries the 3 December record from the
    // front to the last place.
    reemplazarRegistroProduccion(suelto, editado);
    ASSERT_EQ(produccion.size(), 3);
    EXPECT_EQ(produccion[0], nuevo);
    EXPECT_EQ(produccion[1], otro);
    EXPECT_EQ(produccion[2], editado);
    // Empties the global list so later tests do not see these records.
    produccion.clear();
}
