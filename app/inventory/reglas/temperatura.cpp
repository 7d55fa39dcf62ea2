#include "inventory/reglas/temperatura.h"

#include "core/formato.h"
#include "core/numeros.h"

QStringList faltantesParaInvestigar(const MaterialAlmacen& m) {
    QStringList r;
    // One photo is enough; the text fields below count as missing when they hold only blanks.
    if (m.fotos.isEmpty()) r << QStringLiteral("a photo of the material / bag");
    if (m.nombre.trimmed().isEmpty()) r << QStringLiteral("the material name");
    if (m.grado.trimmed().isEmpty()) r << QStringLiteral("the grade");
    if (m.proveedor.trimmed().isEmpty()) r << QStringLiteral("the supplier / manufacturer");
    return r;
}

QString textoFaltantes(const QStringList& faltantes) {
    QStringList lineas;
    for (const QString& f : faltantes) lineas << QStringLiteral("- ") + f;
    return QStringLiteral("To investigate the official drying temperature, this record is missing:\n\n") +
           lineas.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nAdd what is missing and try again: the photo goes in the Photos section of this "
                          "record, and the other data with the Edit button.");
}

std::optional<double> temperaturaValida(const QString& texto) {
    const auto v = decimalDeFormulario(texto.trimmed());
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negatives.
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

QString notaConTemperatura(const QString& notaVieja, double temperatura) {
    const QString frase = QStringLiteral("Temperatura de secado investigada: ") + fmtNum(temperatura) +
                          QStringLiteral(" F (hoja de datos oficial).");
    // Only the outer blanks of the old note go; its inner lines stay. Repeated calls add one
    // sentence each, oldest first.
    const QString vieja = notaVieja.trimmed();
    return vieja.isEmpty() ? frase : vieja + QLatin1Char('\n') + frase;
}

Plan planTemperaturaManual(const std::shared_ptr<MaterialAlmacen>& material, double temperatura) {
    MaterialAlmacen v = *material;
    v.tempSecado = temperatura;
    v.nota = notaConTemperatura(v.nota, temperatura);
    return {cambio::PonerMaterial{material, std::move(v)}, cambio::GuardarMaterial{material}};
}
