/*
 * Checks the conversions between the store's documents and the app's records, with no server
 * involved. The first two tests fix how a single value is read as a number, text, flag or date;
 * the rest convert whole records. Round trips go from record to map, back to a record and to a map
 * again, and compare the two maps, which covers every written key at once. The map sizes catch a
 * key that is added or lost. Tests that expect the present moment for a missing or unreadable date
 * install a manual clock first, so that two readings of it agree.
 */
#include "core/nube_interno.h"

#include "clock/clock.h"

#include <gtest/gtest.h>

#include <cmath>

using docstore::Map;
using docstore::Value;

namespace {
// Added to failure messages in the loops, to show which value of the table failed.
std::string s(const Value& v) { return v.debugString().toStdString(); }
}  // namespace

TEST(ReglasDeLectura, EnterosYReales) {
    struct CasoI {
        Value v;
        std::optional<std::int64_t> esperado;
    };
    // Text is trimmed, read as a number and cut toward zero, so " 7.9 " gives 7 and "-7.9" gives
    // -7. Hexadecimal and exponent forms count as well. Booleans, NaN, infinities and 1e300, which
    // does not fit 64 bits, give no value.
    const CasoI enteros[] = {
        {Value(), std::nullopt},          {Value(12), 12},           {Value(12.7), 12},
        {Value(-12.7), -12},              {Value("12.0"), 12},        {Value(" 7.9 "), 7},
        {Value("-7.9"), -7},              {Value("0x1F"), 31},        {Value("abc"), std::nullopt},
        {Value("+15"), 15},               {Value("1e3"), 1000},       {Value(""), std::nullopt},
        {Value(true), std::nullopt},      {Value(NAN), std::nullopt}, {Value("Infinity"), std::nullopt},
        {Value(1e300), std::nullopt},     {Value("-0x10"), -16},
    };
    for (const auto& c : enteros) EXPECT_EQ(Nube::_numI(c.v), c.esperado) << s(c.v);

    struct CasoD {
        Value v;
        std::optional<double> esperado;
    };
    // A decimal comma makes the text unreadable; "12,5" must not be taken for 12. The short form
    // "inf" is refused, while the full word is accepted below.
    const CasoD reales[] = {
        {Value(), std::nullopt},    {Value(40), 40.0},          {Value(" 12.5 "), 12.5},   {Value("12,5"), std::nullopt},
        {Value("1e2"), 100.0},      {Value(".5"), 0.5},         {Value("-3"), -3.0},        {Value("abc"), std::nullopt},
        {Value("inf"), std::nullopt}, {Value(false), std::nullopt},
    };
    for (const auto& c : reales) EXPECT_EQ(Nube::_numD(c.v), c.esperado) << s(c.v);
    // NaN differs from itself, so it cannot stand in the table compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*Nube::_numD(Value("NaN"))));
    EXPECT_EQ(*Nube::_numD(Value("-Infinity")), -INFINITY);
}

TEST(ReglasDeLectura, TextoBanderaYFecha) {
    EXPECT_EQ(Nube::_texto(Value()), "");
    // An integer and a real keep different texts, "12" and "12.0".
    EXPECT_EQ(Nube::_texto(Value(12)), "12");
    EXPECT_EQ(Nube::_texto(Value(12.0)), "12.0");
    EXPECT_EQ(Nube::_texto(Value(0.1)), "0.1");
    EXPECT_EQ(Nube::_texto(Value(true)), "true");
    EXPECT_EQ(Nube::_texto(Value(" x ")), " x ");
    // The default stands in for null alone; an empty text that is present stays empty.
    EXPECT_EQ(Nube::_texto(Value(), "Viewer"), "Viewer");
    EXPECT_EQ(Nube::_texto(Value(""), "Viewer"), "");

    EXPECT_TRUE(Nube::_flag(Value(true)));
    // Only a real boolean true sets a flag; the text "true" and the number 1 do not.
    for (const Value& v : {Value("true"), Value(1), Value(), Value(false)}) EXPECT_FALSE(Nube::_flag(v)) << s(v);

    qclock::ManualClock reloj;
    // Must come before the first call of ahora(), or the expected value would be taken from
    // another clock than the one _fecha reads.
    qclock::ScopedClock usar(&reloj);
    const FechaHora ahora = FechaHora::ahora();
    EXPECT_EQ(Nube::_fecha(Value("2026-12-09")), FechaHora(QDateTime(QDate(2026, 12, 9), QTime(0, 0))));
    // A number is not taken for a timestamp: 5 gives the present moment, like text that is no
    // date.
    for (const Value& v : {Value(), Value(""), Value("not a date"), Value(5)}) EXPECT_EQ(Nube::_fecha(v), ahora) << s(v);
}

TEST(Conversores, MaterialIdaYVuelta) {
    MaterialAlmacen m("PP/01", "PP", 100, "2026-12-09");
    m.grado = "H110";
    m.stockMinimo = 12.5;
    m.fotos = {QByteArray("x")};
    // The photo set above does not travel in the map, which is why the record read back has none.
    const Map d = Nube::_matMap(m);
    EXPECT_EQ(d.size(), 15);
    EXPECT_TRUE(d["cantidad"].isDouble());  // 100 stays a real
    EXPECT_EQ(d["cantidad"].toDouble(), 100.0);
    EXPECT_TRUE(d["tempSecado"].isNull());
    // An absent optional is written as a key holding null, not left out.
    EXPECT_TRUE(d.contains("tempSecado"));
    EXPECT_EQ(d["codigo"], Value("PP/01"));
    const MaterialAlmacen r = Nube::_matDe(d);
    EXPECT_EQ(Nube::_matMap(r), d);
    EXPECT_TRUE(r.fotos.isEmpty());

    // Other writers: numbers as text or integers, missing keys.
    const MaterialAlmacen o = Nube::_matDe(Map{{"cantidad", " 12.5 "}, {"stockMinimo", 40}, {"tempSecado", ""}});
    EXPECT_EQ(o.cantidad, 12.5);
    EXPECT_EQ(o.stockMinimo, 40.0);
    EXPECT_FALSE(o.tempSecado.has_value());
    EXPECT_EQ(o.codigo, "");
    EXPECT_TRUE(Nube::_matMap(o)["tempSecado"].isNull());
    // An unreadable quantity becomes 0, whereas the empty tempSecado above becomes no value.
    EXPECT_EQ(Nube::_matDe(Map{{"cantidad", "12,5"}}).cantidad, 0.0);
    EXPECT_EQ(Nube::_matDe(Map{{"tempSecado", 300}}).tempSecado, 300.0);

    // Nothing that is not a finite number is ever written.
    m.cantidad = NAN;
    m.tempSecado = INFINITY;
    const Map n = Nube::_matMap(m);
    // The same split on writing: a required number that is not finite becomes 0.0, an optional one
    // null.
    EXPECT_EQ(n["cantidad"], Value(0.0));
    EXPECT_TRUE(n["tempSecado"].isNull());
}

TEST(Conversores, MovimientoConFechaYOpcional) {
    qclock::ManualClock reloj;
    qclock::ScopedClock usar(&reloj);
    Movimiento m;
    // The second argument adds microseconds to the milliseconds of the QDateTime: 250 ms and 7 µs
    // are written as .250007, and the round trip must keep all six digits.
    m.fechaHora = FechaHora(QDateTime(QDate(2026, 12, 9), QTime(10, 30, 0, 250)), 7);
    m.codigo = "AB0001";
    m.tipo = "OUT";
    m.cantidad = 25;
    m.ordenRequiere = 300;
    const Map d = Nube::_movMap(m);
    EXPECT_EQ(d.size(), 15);
    EXPECT_EQ(d["fechaHora"], Value("2026-12-09T10:30:00.250007"));
    EXPECT_TRUE(d["ordenRequiere"].isDouble());
    EXPECT_TRUE(d["maquinaCapacidad"].isDouble());
    EXPECT_EQ(Nube::_movMap(Nube::_movDe(d)), d);
    const Movimiento r = Nube::_movDe(d);
    EXPECT_EQ(r.fechaHora, m.fechaHora);

    // A date without a time reads as midnight.
    const Movimiento dia = Nube::_movDe(Map{{"fechaHora", "2026-12-09"}});
    EXPECT_EQ(textoIsoLocal(dia.fechaHora), "2026-12-09T00:00:00.000");
    EXPECT_FALSE(dia.ordenRequiere.has_value());
    EXPECT_EQ(Nube::_movDe(Map{}).fechaHora, FechaHora::ahora());
}

TEST(Conversores, Usuario) {
    const Usuario u = Nube::_usuarioDe("maria", Map{});
    EXPECT_EQ(u.nombre, "maria");
    EXPECT_EQ(u.rol, "Viewer");
    EXPECT_EQ(u.idioma, "en");
    EXPECT_EQ(u.contrasena, "");
    // An empty rol is kept, since the default is for a missing one, and a contrasena stored as a
    // number is read as its text.
    const Usuario v = Nube::_usuarioDe("x", Map{{"nombre", "Ana"}, {"rol", ""}, {"contrasena", 1234}, {"idioma", "es"}});
    EXPECT_EQ(v.nombre, "Ana");
    EXPECT_EQ(v.rol, "");
    EXPECT_EQ(v.contrasena, "1234");
    EXPECT_EQ(v.idioma, "es");
    EXPECT_EQ(Nube::_usuarioMap(v).size(), 5);
    // A null nombre falls back to the document's name, just as a missing one does.
    EXPECT_EQ(Nube::_usuarioDe("x", Map{{"nombre", Value()}}).nombre, "x");
}

TEST(Conversores, MaquinaMoldeOrden) {
    Maquina m("M-01", "Acme", "X", 150, 2019, "admin", "");
    m.enUso = true;
    m.usoPiezas = 1000;
    m.modoTrabajo = "automatica";
    const Map d = Nube::_maqMap(m);
    EXPECT_EQ(d.size(), 45);
    // The number type is part of the format: capacity is written as a real even for a whole 150,
    // year and pieces as integers.
    EXPECT_TRUE(d["capacidadToneladas"].isDouble());
    EXPECT_TRUE(d["anio"].isInt());
    EXPECT_TRUE(d["usoPiezas"].isInt());
    EXPECT_TRUE(d["usoRequerido"].isDouble());
    EXPECT_EQ(Nube::_maqMap(Nube::_maqDe(d)), d);

    // Each of these falls back to "operador"; the capital letter alone keeps "Automatica" from
    // matching.
    for (const Value& modo : {Value(), Value(""), Value("Automatica"), Value(1)})
        EXPECT_EQ(Nube::_maqDe(Map{{"modoTrabajo", modo}}).modoTrabajo, "operador") << s(modo);
    const Maquina o = Nube::_maqDe(Map{{"enUso", "true"}, {"anio", "2019"}, {"capacidadToneladas", 150}});
    // Flags stay strict inside a record, while the year in the same map is accepted as text.
    EXPECT_FALSE(o.enUso);
    EXPECT_EQ(o.anio, 2019);
    EXPECT_EQ(Nube::_maqMap(o)["capacidadToneladas"], Value(150.0));

    Molde mo("MO0001", "Cap", "17", "On machine", "admin");
    mo.cavidades = 4;
    const Map dm = Nube::_moldeMap(mo);
    EXPECT_EQ(dm.size(), 11);
    EXPECT_EQ(Nube::_moldeMap(Nube::_moldeDe(dm)), dm);
    EXPECT_EQ(Nube::_moldeDe(Map{}).estado, "In rack");
    EXPECT_EQ(Nube::_moldeDe(Map{{"estado", ""}}).estado, "");

    OrdenProduccion ord;
    ord.id = "ORD-1765000000000";
    ord.numeroOrden = "77";
    ord.disparoGramos = 12;
    ord.estado = "Running";
    const Map dor = Nube::_ordenMap(ord);
    EXPECT_EQ(dor.size(), 26);
    // The id is not repeated inside the document, so _ordenDe takes it as an argument.
    EXPECT_FALSE(dor.contains("id"));
    EXPECT_TRUE(dor["disparoGramos"].isDouble());
    const OrdenProduccion r = Nube::_ordenDe("ORD-1765000000000", dor);
    EXPECT_EQ(r.id, ord.id);
    EXPECT_EQ(Nube::_ordenMap(r), dor);
    const OrdenProduccion sinEstado = Nube::_ordenDe("abc", Map{});
    EXPECT_EQ(sinEstado.estado, "Pending");
    EXPECT_EQ(sinEstado.id, "abc");
}

TEST(Conversores, ProduccionEdicionYEvento) {
    qclock::ManualClock reloj;
    qclock::ScopedClock usar(&reloj);
    RegistroProduccion p;
    p.fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 0));
    p.shots = 500;
    p.disparoGramos = 12;
    p.piezas = 1000;
    p.turno = "1st";
    p.docId = "abc";
    const Map d = Nube::_prodMap(p);
    EXPECT_EQ(d.size(), 18);
    EXPECT_FALSE(d.contains("docId"));
    // Here an absent time is written as empty text, not null, and must read back as no value.
    EXPECT_EQ(d["registradoEn"], Value(""));
    EXPECT_TRUE(d["piezas"].isDouble());
    EXPECT_TRUE(d["shots"].isInt());
    const RegistroProduccion r = Nube::_prodDe(d, "abc");
    EXPECT_EQ(r.docId, "abc");
    EXPECT_FALSE(r.registradoEn.has_value());
    EXPECT_EQ(Nube::_prodMap(r), d);
    p.registradoEn = QDateTime(QDate(2026, 12, 9), QTime(14, 1));
    EXPECT_EQ(Nube::_prodDe(Nube::_prodMap(p), "abc").registradoEn, p.registradoEn);
    EXPECT_EQ(Nube::_prodDe(Map{{"fechaHora", "ayer"}}, "x").fechaHora, FechaHora::ahora());

    EdicionTurno e;
    e.docId = "abc";
    e.editadoEn = QDateTime(QDate(2026, 12, 9), QTime(15, 0));
    *e.antes = p;
    *e.despues = p;
    // The two lines above assign through the pointers, so a new EdicionTurno already holds both
    // records.
    e.despues->piezas = 990;
    const Map de = Nube::_edicionMap(e);
    EXPECT_EQ(de.size(), 7);
    EXPECT_TRUE(de["antes"].isMap());
    const EdicionTurno re = Nube::_edicionDe(de);
    EXPECT_EQ(re.despues->piezas, 990);
    EXPECT_EQ(re.antes->docId, "abc");
    EXPECT_EQ(Nube::_edicionMap(re), de);
    // Null or text in place of the nested map gives a default record, with zero shots and the
    // present moment. Its docId is taken from the edit itself.
    for (const Value& malo : {Value(), Value("texto")}) {
        const EdicionTurno x = Nube::_edicionDe(Map{{"docId", "d9"}, {"antes", malo}});
        EXPECT_EQ(x.antes->docId, "d9");
        EXPECT_EQ(x.antes->shots, 0);
        EXPECT_EQ(x.antes->fechaHora, FechaHora::ahora());
    }

    EventoOperador ev;
    ev.maquina = "M-01";
    ev.evento = "registro";
    ev.fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 1));
    const Map dev = Nube::_eventoMap(ev);
    EXPECT_EQ(dev.size(), 5);
    EXPECT_EQ(Nube::_eventoMap(Nube::_eventoDe(dev)), dev);
}
