/*
 * Picks a machine's display state by testing its flags in order of priority, and holds the small
 * edits that machine actions share. The edits change the Maquina they are handed in memory, while
 * operator events go onto the caller's plan. Both functions that write to a plan end in anotar, so
 * an event takes the same two steps whichever action logs it.
 */
#include "production/reglas/estado_maquina.h"

EstadoMaquina estadoMaquinaDetalle(const Maquina& m) {
    // pausada counts here even when enUso is false, unlike on the card.
    if (m.pausada) return {QStringLiteral("PAUSED"), QStringLiteral("EN PAUSA"), kColorNaranja};
    if (m.enUso) return {QStringLiteral("IN USE"), QStringLiteral("EN USO"), kColorCoral};
    if (!m.esperaMotivo.isEmpty()) return {QStringLiteral("WAITING"), QStringLiteral("EN ESPERA"), kColorAmbar700};
    return {QStringLiteral("AVAILABLE"), QStringLiteral("DISPONIBLE"), kColorVerde};
}

EstadoMaquina estadoMaquinaTarjeta(const Maquina& m) {
    auto e = [](const char* t, std::uint32_t c) { return EstadoMaquina{QString::fromLatin1(t), QString::fromLatin1(t), c}; };
    // A pause shows only while the machine is in use: with pausada set and enUso false the card
    // falls through to Waiting or Available.
    if (m.enUso && (m.pausada || m.pausaCorta)) return e("Paused", kColorAmbar700);
    if (m.enUso) return e("In use", kColorCoral);
    if (!m.esperaMotivo.isEmpty()) return e("Waiting", kColorAmbar700);
    return e("Available", kColorVerde);
}

void limpiarPausaYEspera70(Maquina& m) {
    m.pausada = false;
    m.pausaMotivo.clear();
    m.pausaDetalle.clear();
    m.pausaDesde.clear();
    m.pausaCorta = false;
    m.pausaCortaMotivo.clear();
    m.pausaCortaDesde.clear();
    m.esperaMotivo.clear();
    m.esperaNota.clear();
    m.esperaDesde.clear();
}

EventoOperador eventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario,
                              const FechaHora& cuando) {
    EventoOperador e;
    e.maquina = m.nombre;
    e.operador = operador;
    e.evento = evento;
    e.fechaHora = cuando;
    e.hechoPor = usuario;
    return e;
}

MaquinaYEventos operadorCerrado(Maquina m, const QString& usuario, const FechaHora& cuando) {
    QList<EventoOperador> eventos;
    m.operadorAutorizado.clear();
    m.operadorAutorizadoPor.clear();
    // The event copies the name before it is cleared. With no registered operator there is no
    // event, so closing twice logs a single fin.
    if (!m.operadorActual.isEmpty()) {
        eventos << eventoOperador(m, TipoEventoOperador::fin, m.operadorActual, usuario, cuando);
        m.operadorActual.clear();
        m.operadorDesde.clear();
    }
    return {std::move(m), std::move(eventos)};
}

namespace {
void anotar(const EventoOperador& e, Plan& plan) {
    // Both steps hold the same object, so the event put in the list is the one saved.
    auto p = std::make_shared<EventoOperador>(e);
    plan.push_back(cambio::InsertarEventoOperador{p});
    plan.push_back(cambio::GuardarEventoOperador{p});
}
}  // namespace

void cerrarOperadorMaquina(Maquina& m, const QString& usuario, const FechaHora& ahora, Plan& plan) {
    auto r = operadorCerrado(m, usuario, ahora);
    m = std::move(r.maquina);
    for (const auto& e : r.eventos) anotar(e, plan);
}

void registrarEventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario,
                             const FechaHora& ahora, Plan& plan) {
    anotar(eventoOperador(m, evento, operador, usuario, ahora), plan);
}
