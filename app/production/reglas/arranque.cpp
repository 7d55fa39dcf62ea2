/*
 * Works out, from the records it is handed, what starting a run asks and changes. Checks and texts
 * come in pairs: ordenCerrada decides whether avisoOrdenCerrada applies, and
 * transferenciaSinPregunta whether preguntaTransferenciaMolde does. Only ponerCorridaCompartida
 * writes to the caller's record; ordenSincronizada changes its own copy and returns it, so the
 * caller has to store the result. The time comes in as ahora and is never read from the clock
 * here.
 */
#include "production/reglas/arranque.h"

#include "core/textos.h"
#include "production/reglas/figuras.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

bool ordenCerrada(const OrdenProduccion& o) {
    return o.estado == EstadoOrden::completada || o.estado == EstadoOrden::cancelada;
}

TextosDialogo avisoOrdenCerrada(const OrdenProduccion& o) {
    const QString n = o.numeroOrden;
    // Any state other than completada is worded "cancelada", so this is meant for orders that
    // ordenCerrada has accepted. The English text shows the stored state as it is.
    const QString estadoEs = o.estado == EstadoOrden::completada ? QStringLiteral("completada") : QStringLiteral("cancelada");
    return {::tr(QStringLiteral("Order already closed"), QStringLiteral("Orden ya cerrada")),
            ::tr(QStringLiteral("Order #") + n + QStringLiteral(" is ") + o.estado +
                     QStringLiteral(" and cannot be loaded again. Nothing was saved. Create a new order if this work "
                                    "has to run again."),
                 QStringLiteral("La orden #") + n + QStringLiteral(" está ") + estadoEs +
                     QStringLiteral(" y no se puede cargar otra vez. No se guardó nada. Crea una orden nueva si este "
                                    "trabajo tiene que correr de nuevo.")),
            QString(), QStringLiteral("OK")};
}

TextosAutorizacion textosAutorizacionCompartida(const QString& numero, const QString& maquinaQueLaCorre) {
    TextosAutorizacion t;
    t.dialogo.titulo = ::tr(QStringLiteral("Order already running"), QStringLiteral("Orden ya corriendo"));
    t.dialogo.texto = ::tr(QStringLiteral("Order #") + numero + QStringLiteral(" is already running on ") + maquinaQueLaCorre +
                               QStringLiteral(". Only a supervisor or administrator can authorize running it on two "
                                              "machines at the same time."),
                           QStringLiteral("La orden #") + numero + QStringLiteral(" ya está corriendo en la ") +
                               maquinaQueLaCorre +
                               QStringLiteral(". Solo un supervisor o administrador puede autorizar que corra en dos "
                                              "máquinas a la vez."));
    t.dialogo.cancelar = ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar"));
    t.dialogo.confirmar = ::tr(QStringLiteral("Authorize and continue"), QStringLiteral("Autorizar y continuar"));
    t.campoUsuario = ::tr(QStringLiteral("Supervisor / admin user"), QStringLiteral("Usuario supervisor / admin"));
    t.campoContrasena = ::tr(QStringLiteral("Password"), QStringLiteral("Contraseña"));
    // One message covers a wrong name, a wrong password and a missing role, so it does not tell
    // which of them failed.
    t.error = ::tr(QStringLiteral("Wrong user or password, or that user is not an administrator"),
                   QStringLiteral("Usuario o contraseña incorrectos, o ese usuario no es administrador"));
    return t;
}

void ponerCorridaCompartida(Maquina& m, const std::optional<QString>& autorizante, const FechaHora& ahora) {
    // All three fields are written on every call, so a run without an authoriser also wipes what
    // an earlier shared run left: false and two empty texts. What counts is that a value is
    // present, not that the name is non-empty.
    m.usoOrdenCompartida = autorizante.has_value();
    m.usoOrdenAutorizadaPor = autorizante.value_or(QString());
    m.usoOrdenAutorizadaEn = autorizante ? textoIsoLocal(ahora) : QString();
}

bool transferenciaSinPregunta(const Molde* molde, const QString& destino) {
    // A mould counts as taken only when its state is enMaquina and it also names a machine; either
    // one alone raises no question.
    if (!molde || molde->estado != EstadoMolde::enMaquina || molde->maquina.isEmpty()) return true;
    // " m-04 " and "M-04" are the same machine, so a mould already on the target is not asked
    // about.
    return molde->maquina.trimmed().toLower() == destino.trimmed().toLower();
}

TextosDialogo preguntaTransferenciaMolde(const Molde& molde, const QString& destino) {
    return {::tr(QStringLiteral("Mold already in use"), QStringLiteral("Molde ya en uso")),
            ::tr(QStringLiteral("Mold ") + molde.codigo + QStringLiteral(" is already on machine ") + molde.maquina +
                     QStringLiteral(". Transfer it to machine ") + destino + QStringLiteral("?"),
                 QStringLiteral("El molde ") + molde.codigo + QStringLiteral(" ya está en la máquina ") + molde.maquina +
                     QStringLiteral(". ¿Transferirlo a la máquina ") + destino + QStringLiteral("?")),
            ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
            ::tr(QStringLiteral("Transfer mold to machine ") + destino, QStringLiteral("Transferir el molde a la máquina ") + destino)};
}

QList<QString> vigilantesPosibles(const ListaUsuarios& usuarios) {
    // Names are not made unique: two operators with the same name give two equal entries. Every
    // user in the list must be non-null.
    QList<QString> r;
    for (const auto& u : usuarios)
        if (u->rol == RolUsuario::operador) r << u->nombre;
    // QString's operator< compares UTF-16 code units: upper case before lower case.
    std::stable_sort(r.begin(), r.end());
    return r;
}

// The order's current state is not looked at: a closed order passed in would come out running,
// with its closing fields emptied, so the caller checks ordenCerrada first.
OrdenProduccion ordenSincronizada(OrdenProduccion o, const SincronizacionOrden& s, const FechaHora& ahora) {
    const FormularioCorrida& f = s.formulario;
    // 1. The machine.
    if (!s.compartida) o.maquina = s.maquina;
    else if (o.maquina.isEmpty()) o.maquina = s.maquinaQueLaCorre.isEmpty() ? s.maquina : s.maquinaQueLaCorre;
    // 2. Texts, only where the form gives one.
    const std::pair<QString*, const QString*> textos[] = {
        {&o.moldeCodigo, &f.moldeCodigo}, {&o.materialCodigo, &f.materialCodigo}, {&o.materialNombre, &f.materialNombre},
        {&o.cliente, &f.cliente},         {&o.parteNumero, &f.parteNumero},       {&o.parteNombre, &f.parteNombre},
        {&o.po, &f.po},                   {&o.lote, &f.lote},                     {&o.ciclo, &f.ciclo},
    };
    // The pairs point into o and into the form, so each assignment lands in the returned copy. An
    // empty form field keeps the stored text, which means that starting a run can replace a client
    // or a lot but never blank it.
    for (const auto& [campo, valor] : textos)
        if (!valor->isEmpty()) *campo = *valor;
    // 3. Counts.
    if (f.piezas > 0) o.cantidadPiezas = f.piezas;
    // As with the pieces, 0 or a negative count means not given and leaves the stored number
    // alone.
    if (f.cavidades > 0) o.cavidades = f.cavidades;
    // 4. Shot weight, digits and points only.
    const double gramos = disparoDeDigitos(f.disparo);
    // gramos is used again in step 5, which works from the form's own pieces and this weight,
    // never from those stored in the order. With 500 pieces typed and no shot weight, the order's
    // stored weight is not brought in to fill the gap.
    if (gramos > 0) o.disparoGramos = gramos;
    // 5. Required pounds: typed, else from the form's pieces and shot weight.
    if (f.requeridoLb > 0 && std::isfinite(f.requeridoLb)) o.requeridoLb = f.requeridoLb;
    else if (const auto calculado = requeridoPorPiezas(f.piezas, gramos)) o.requeridoLb = *calculado;
    // 6. Running, loaded now.
    o.estado = EstadoOrden::corriendo;
    // Overwritten at each start, so the order carries the time and user of its latest loading, not
    // of its first.
    o.cargadaEn = textoIsoLocal(ahora);
    o.cargadaPor = s.usuario;
    // An order completed or released earlier would otherwise be running and still carry the
    // reason, user and time of its end.
    for (QString* campo : {&o.completadaEn, &o.completadaPor, &o.completadaMotivo, &o.liberadaMotivo, &o.liberadaPor,
                           &o.liberadaEn})
        campo->clear();
    return o;
}
