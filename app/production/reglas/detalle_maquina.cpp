/*
 * Builds what a machine's detail screen shows and offers: titles, rows, lines for shifts and
 * events, and the action tiles for a user's role. The functions read the machine and return texts
 * or lists, and an empty optional means that the element is left out. Whether the machine is in
 * use splits them: waiting, authorisation and mark-in-use belong to an idle one, the main tile
 * list to a running one. Only planFotosMaquina leads to a change, and it returns that as a plan.
 */
#include "production/reglas/detalle_maquina.h"

#include "core/formato.h"
#include "core/textos.h"

#include <algorithm>
#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

namespace {
constexpr std::uint32_t kNavy = 0xFF0A1F3C;
// The alpha 0xB3 is 179 of 255, about 70%.
constexpr std::uint32_t kBlanco70 = 0xB3FFFFFF;
constexpr std::uint32_t kTeal700 = 0xFF00796B;
constexpr std::uint32_t kPurpura700 = 0xFF7B1FA2;
constexpr std::uint32_t kPurpura300 = 0xFFBA68C8;
constexpr std::uint32_t kVerde300 = 0xFF81C784;
constexpr std::uint32_t kAzulClaro = 0xFF40C4FF;

// Reads the literals as UTF-8, which the accented Spanish texts need.
QString t(const char* en, const char* es) { return ::tr(QString::fromUtf8(en), QString::fromUtf8(es)); }
QString digitos(std::int64_t n) { return QString::number(n); }
}  // namespace

QString tituloDetalleMaquina(const Maquina& m) {
    // Avoids doubling the word: "MACHINE 5" stays as it is, while "5" becomes "Machine 5".
    if (m.nombre.toLower().startsWith(QLatin1String("machine"))) return m.nombre;
    return QStringLiteral("Machine ") + m.nombre;
}

QString subtituloDetalleMaquina(const Maquina& m) {
    QStringList partes;
    // Empty parts are skipped before joining, so a missing brand leaves no leading space.
    for (const QString& p : {m.marca, m.modelo})
        if (!p.isEmpty()) partes << p;
    return partes.join(QLatin1Char(' '));
}

std::optional<BloqueEspera> bloqueEspera(const Maquina& m) {
    // A reason left on a machine that is in use is ignored; the waiting block is for idle ones.
    if (m.enUso || m.esperaMotivo.isEmpty()) return std::nullopt;
    return BloqueEspera{t("WAITING - not running", "EN ESPERA - sin trabajar"),
                        {{t("Waiting for", "En espera de"), m.esperaMotivo},
                         {t("Note", "Nota"), m.esperaNota},
                         {QStringLiteral("Since"), m.esperaDesde}}};
}

std::optional<QString> botonEspera(const Maquina& m, const Usuario& u) {
    // Production editors and mechanics get the button, and only on an idle machine; the reason
    // alone decides between "Set" and "Change".
    if (m.enUso || !(esRolEditorProduccion(u.rol) || esRolMecanico(u.rol))) return std::nullopt;
    return m.esperaMotivo.isEmpty() ? QStringLiteral("Set waiting status") : QStringLiteral("Change waiting status");
}

std::optional<QString> lineaOperadorAutorizado(const Maquina& m) {
    if (m.enUso || m.operadorAutorizado.isEmpty()) return std::nullopt;
    QString s = QStringLiteral("Authorized operator: ") + m.operadorAutorizado;
    if (!m.operadorAutorizadoPor.isEmpty()) s += QStringLiteral(" - authorized by ") + m.operadorAutorizadoPor;
    return s + QStringLiteral(" - they can register and load the run data");
}

// The rows come in display order. A missing value still gets its row with an empty text, and a
// count of 0 is turned into an empty text too; only the shared-order row is left out altogether.
QList<FilaDetalle> filasEnUso(const Maquina& m) {
    QList<FilaDetalle> f;
    f.append({QStringLiteral("Marked In use"),
              m.usoManual ? QStringLiteral("By hand in Machines") : t("From a stock out", "De una salida de almacén")});
    f.append({QStringLiteral("Since"), m.usoDesde});
    // The other machines are looked up at each call, while the authoriser is read from this
    // machine.
    if (m.usoOrdenCompartida) {
        QString v = t("Also running on", "También corre en") + QLatin1Char(' ') +
                    maquinasConOrden(m.usoOrden, m.nombre).join(QStringLiteral(", "));
        if (!m.usoOrdenAutorizadaPor.isEmpty())
            v += QStringLiteral(" · ") + t("Authorized by", "Autorizó") + QLatin1Char(' ') + m.usoOrdenAutorizadaPor;
        f.append({t("Shared order", "Orden compartida"), v});
    }
    f.append({t("Note", "Nota"), m.usoNota});
    QString operador = t("No operator registered", "Sin operador registrado");
    if (!m.operadorActual.isEmpty()) {
        operador = m.operadorActual;
        // operadorDesde is ISO text and has to be formatted, unlike usoDesde above, which is
        // appended as stored.
        if (!m.operadorDesde.isEmpty()) operador += QStringLiteral(" · since ") + fmtFechaIso(m.operadorDesde);
    }
    f.append({QStringLiteral("Operator"), operador});
    f.append({t("Part #", "Parte #"), m.usoParteNumero});
    f.append({t("Part", "Parte"), m.usoParteNombre});
    f.append({t("Client", "Cliente"), m.usoCliente});
    f.append({QStringLiteral("PO"), m.usoPO});
    f.append({t("Lot", "Lote"), m.usoLote});
    f.append({t("Pieces", "Piezas"), m.usoPiezas > 0 ? fmtNum(double(m.usoPiezas)) : QString()});
    f.append({t("Cycle", "Ciclo"), m.usoCiclo});
    f.append({t("Cavities", "Cavidades"), m.usoCavidades > 0 ? digitos(m.usoCavidades) : QString()});
    f.append({t("Shot", "Disparo"), m.usoDisparo});
    // The one row here with its own type, so the screen can tell it from plain text.
    f.append({QStringLiteral("Material"), m.usoMaterial, FilaDetalle::Tipo::Material});
    f.append({t("Material required", "Material requerido"),
              m.usoRequerido > 0 ? fmtNum(m.usoRequerido) + QStringLiteral(" lb") : QString()});
    f.append({t("Work center", "Centro de trabajo"), m.usoWorkCenter});
    return f;
}

QString encabezadoProduccion(const Maquina& m) {
    if (m.usoOrden.isEmpty()) return t("PRODUCTION", "PRODUCCIÓN");
    return QStringLiteral("PRODUCTION - ORDER #") + m.usoOrden;
}

std::optional<ProgresoOrden> progresoOrden(const Maquina& m, const FigurasCorrida& f) {
    // Without a piece count there is no progress to show, and the division below never meets a 0.
    if (m.usoPiezas <= 0) return std::nullopt;
    const double r = f.piezas / double(m.usoPiezas);
    ProgresoOrden p;
    // The fraction is held within 0 and 1 but the text is not: 1200 pieces of 1000 give a full
    // bar, 1.0, beside "120%". A ratio that is not finite gives an empty bar, as clamping would
    // not mend a NaN.
    p.fraccion = std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
    p.texto = QStringLiteral("Order progress: ") + fmtNum(std::round(r * 100)) + QStringLiteral("% - ") + fmtNum(f.piezas) +
              QStringLiteral(" of ") + fmtNum(double(m.usoPiezas)) + QStringLiteral(" pieces - ") +
              QString::number(f.registros.size()) + QStringLiteral(" shift(s) registered");
    return p;
}

QString lineaShots(const FigurasCorrida& f) { return QStringLiteral("Shots so far: ") + digitos(f.shots); }

std::optional<QString> avisoSinEntrega(const FigurasCorrida& f) {
    // Judged by the delivered pounds alone; any amount above 0 silences the notice.
    if (f.entregadoLb > 0) return std::nullopt;
    return QStringLiteral("\u26A0 No delivery registered for this order: the material at this machine is not tracked yet.");
}

std::optional<QString> avisoAlertas(const FigurasCorrida& f) {
    if (f.alertas <= 0) return std::nullopt;
    return QStringLiteral("\u26A0 ") + QString::number(f.alertas) +
           QStringLiteral(" shift(s) to review: good pieces + scrap do not match shots x cavities");
}

// A stop and a short pause are separate flags, so both pairs of reason and time can appear, the
// stop first. A running machine gives an empty list.
QList<FilaDetalle> filasParo(const Maquina& m) {
    QList<FilaDetalle> f;
    if (m.pausada) {
        f.append({t("STOPPED", "DETENIDA"), m.pausaMotivo});
        f.append({QStringLiteral("What happened"), m.pausaDetalle});
        f.append({QStringLiteral("Stopped since"), m.pausaDesde});
    }
    if (m.pausaCorta) {
        f.append({t("PAUSED", "EN PAUSA"), m.pausaCortaMotivo});
        f.append({QStringLiteral("Paused since"), m.pausaCortaDesde});
    }
    return f;
}

// The balance is worked out by the caller and printed only when the run has a piece count, since
// without one there is nothing to count down from. Shift, scrap, reason, operator and user each
// drop out with their separator when empty or 0.
LineaRegistro lineaRegistro(const Maquina& m, const RegistroProduccion& r, double balance) {
    QString s;
    if (!r.turno.isEmpty()) s += r.turno + QStringLiteral(" shift · ");
    s += fmtFechaHora(r.fechaHora);
    s += QStringLiteral(" - ") + digitos(r.shots) + QStringLiteral(" shots - ") + fmtNum(r.piezas) + QStringLiteral(" pcs");
    if (r.scrap > 0) s += QStringLiteral(" (") + fmtNum(r.scrap) + QStringLiteral(" scrap)");
    if (!r.razonScrap.isEmpty()) s += QStringLiteral(" - reason ") + r.razonScrap;
    s += QStringLiteral(" - ") + fmtLb(r.consumidoLb) + QStringLiteral(" lb used");
    if (m.usoPiezas >= 1) s += QStringLiteral(" - balance ") + fmtNum(balance);
    if (!r.operador.isEmpty()) s += QStringLiteral(" · op ") + r.operador;
    if (!r.usuario.isEmpty()) s += QStringLiteral(" · entered by ") + r.usuario;
    // Both tests are needed: the time may be absent, or present but not a valid date.
    if (r.registradoEn && r.registradoEn->isValid()) s += QStringLiteral(" · ") + fmtFechaHora(*r.registradoEn);
    // Evaluated once for the warning text and the returned flag, so that the two cannot disagree.
    const bool noCuadra = produccionNoCuadra(r);
    if (noCuadra) s += QStringLiteral("  \u26A0 DOES NOT SQUARE");
    return {s, noCuadra};
}

QString lineaEdicion(const EdicionTurno& e, const QString& resumen) {
    QString s = QStringLiteral("\u270F\uFE0F ") + fmtFechaHora(e.editadoEn) + QStringLiteral(" · by ") + e.editadoPor;
    if (!resumen.isEmpty()) s += QStringLiteral(" · ") + resumen;
    return s;
}

QString lineaEvento(const EventoOperador& e) {
    QString s = etiquetaEventoOperador(e.evento) + QStringLiteral(" - ") + e.operador + QStringLiteral(" - ") +
                fmtFechaHora(e.fechaHora);
    // Names the person who did it only when it was someone other than the operator, so nobody is
    // printed twice.
    if (!e.hechoPor.isEmpty() && e.hechoPor != e.operador) s += QStringLiteral(" - by ") + e.hechoPor;
    return s;
}

bool tieneHistorial(const QString& maquina, const ListaProduccion& registros) {
    // The name must match exactly, case included. It stops at the first hit, and an empty list
    // gives false.
    return std::any_of(registros.begin(), registros.end(), [&](const auto& r) { return r->maquina == maquina; });
}

// The tiles come out in the order they are added. The role checks are independent blocks, so a
// user who passes several gets the tiles of each; the production sheet needs no role.
QList<TileAccion> tilesEnUso(const Maquina& m, const Usuario& u, bool conHistorial, const Molde* molde) {
    QList<TileAccion> r;
    if (!m.enUso) return r;
    const bool editar = esRolEditorProduccion(u.rol);
    const bool operar = esRolOperarMaquina(u.rol);
    const bool admin = esAdminRol(u.rol);
    // detenida is a stop only; parada also covers the short pause. The tiles below depend on
    // keeping the two apart.
    const bool detenida = m.pausada, parada = m.pausada || m.pausaCorta;
    // Names pass as Latin-1, so they must stay plain ASCII; labels arrive already decoded by t.
    auto agregar = [&](AccionDetalle a, const char* nombre, QString etiqueta, std::uint32_t color, bool borde = false) {
        r.append({a, QString::fromLatin1(nombre), std::move(etiqueta), color, borde});
    };
    if (editar) {
        agregar(AccionDetalle::Liberar, "tileLiberar", t("Release machine", "Liberar máquina"), kColorVerde);
        // Running, an editor sees Pause and Stop; in a short pause, Resume and Stop; stopped,
        // Resume alone. With both flags set, the stop decides and Resume means Reanudar.
        if (!parada) agregar(AccionDetalle::PausaRapida, "tilePausar", t("Pause machine", "Pausar máquina"), kColorAmbar700);
        // A stop is resumed; a short pause alone ends through the pause toggle.
        if (parada)
            agregar(detenida ? AccionDetalle::Reanudar : AccionDetalle::PausaRapida, "tileReanudar",
                    t("Resume machine", "Reanudar máquina"), kColorNaranja);
        if (!detenida) agregar(AccionDetalle::Detener, "tileDetener", t("Stop machine", "Detener máquina"), kColorNaranja);
        agregar(AccionDetalle::Completar, "tileCompletar", t("Complete order", "Completar orden"), kNavy);
        agregar(AccionDetalle::EditarDatos, "tileEditarDatos", t("Edit order data", "Editar datos de la orden"), kBlanco70, true);
        agregar(AccionDetalle::ImprimirOrden, "tileImprimirOrden", t("Print order", "Imprimir orden"), kNavy);
    }
    agregar(AccionDetalle::HojaProduccion, "tileHojaProduccion", t("Production sheet", "Hoja de producción"), kNavy);
    if (conHistorial) agregar(AccionDetalle::Historial, "tileHistorial", t("History", "Historial"), kNavy);
    if (operar) {
        agregar(AccionDetalle::TurnoProduccion, "tileTurno", QStringLiteral("Shift production"), kTeal700);
        // Offered only while nobody is registered; once somebody is, the administrator's change
        // and remove tiles below take over.
        if (m.operadorActual.isEmpty())
            agregar(AccionDetalle::RegistrarOperador, "tileRegistrarOperador", t("Register operator", "Registrar operador"),
                    kPurpura700);
        // A halted machine can be continued by its own operator, or by any user with the operating
        // role when it has none. The names are compared exactly.
        if (parada && (m.operadorActual.isEmpty() || m.operadorActual == u.nombre))
            agregar(AccionDetalle::ContinuarTrabajo, "tileContinuar", t("Continue work", "Continuar trabajo"), kColorVerde);
    }
    if (admin && !m.operadorActual.isEmpty()) {
        agregar(AccionDetalle::CambiarOperador, "tileCambiarOperador", t("Change operator", "Cambiar operador"), kAzulClaro, true);
        agregar(AccionDetalle::QuitarOperador, "tileQuitarOperador", t("Remove operator", "Quitar operador"), kColorCoral, true);
    }
    // molde may be null, which means no tile; it is tested before its code is read.
    if (molde && u.rol != RolUsuario::operador && u.rol != RolUsuario::calidad)
        agregar(AccionDetalle::VerMolde, "tileVerMolde", t("View mold", "Ver molde") + QLatin1Char(' ') + molde->codigo,
                kColorCoral);
    return r;
}

std::optional<TileAccion> tileMarcarEnUso(const Maquina& m, const Usuario& u) {
    // The reverse of tilesEnUso, which returns nothing for an idle machine, so the two never offer
    // tiles together.
    if (m.enUso || !esRolEditorProduccion(u.rol)) return std::nullopt;
    return TileAccion{AccionDetalle::MarcarEnUso, QStringLiteral("tileMarcarEnUso"), t("Mark in use", "Marcar en uso"),
                      kColorVerde, false};
}

// Registering needs the operating role and an empty post, authorising needs an administrator; a
// user with both roles can get both tiles.
QList<TileAccion> tilesOperadorInactiva(const Maquina& m, const Usuario& u) {
    QList<TileAccion> r;
    if (m.enUso) return r;
    if (m.operadorActual.isEmpty() && esRolOperarMaquina(u.rol))
        r.append({AccionDetalle::RegistrarOperador, QStringLiteral("tileRegistrarOperador"),
                  t("Register operator", "Registrar operador"), kPurpura300, true});
    if (esAdminRol(u.rol)) {
        // Exactly one of the two tiles is added, so an authorisation has to be removed before
        // another is given.
        if (m.operadorAutorizado.isEmpty())
            r.append({AccionDetalle::AutorizarOperador, QStringLiteral("tileAutorizarOperador"),
                      t("Authorize operator", "Autorizar operador"), kVerde300, true});
        else
            r.append({AccionDetalle::QuitarAutorizacion, QStringLiteral("tileQuitarAutorizacion"),
                      QStringLiteral("Remove authorization"), kVerde300, true});
    }
    return r;
}

QList<FilaDetalle> filasIdentidad(const Maquina& m) {
    return {{t("Number / Name", "Número / Nombre"), m.nombre},
            {t("Work mode", "Modo de trabajo"), m.esAutomatica78() ? t("Automatic", "Automática") : t("With operator", "Con operador")},
            {t("Brand", "Marca"), m.marca},
            {t("Model", "Modelo"), m.modelo},
            {t("Capacity", "Capacidad"), m.capacidadToneladas > 0 ? fmtNum(m.capacidadToneladas) + QStringLiteral(" tons") : QString()},
            {t("Year", "Año"), m.anio >= 1 ? digitos(m.anio) : QString()},
            {t("Serial number", "Número de serie"), m.numeroSerie},
            {t("Added by", "Agregado por"), m.creadoPor},
            {t("Notes", "Notas"), m.notas}};
}

QString pistaFotosMaquina() {
    return QStringLiteral(
        "Tap a photo to see it large. Photo 1: the machine · Photo 2: the data plate · Photo 3: the control panel.");
}

Plan planFotosMaquina(const std::shared_ptr<Maquina>& m, ListaFotos fotos) {
    Maquina v = *m;
    // The list was taken by value and is moved into the copy; the listed machine keeps its old
    // photos until the plan is applied.
    v.fotos = std::move(fotos);
    // The photos are no part of the machine's document: only their slots are written, under the
    // machine's own name (a move to the same key).
    cambio::MoverFotos ranuras{QString(TipoFoto::maquina), m->nombre, m->nombre, v.fotos};
    // ranuras already holds its own copy of the photos, so v can be moved here; filling it after
    // the move would read an emptied machine. No GuardarMaquina follows, because the machine's
    // document does not change.
    return {cambio::PonerMaquina{m, std::move(v)}, std::move(ranuras)};
}
