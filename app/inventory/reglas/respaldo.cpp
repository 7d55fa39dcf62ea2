#include "inventory/reglas/respaldo.h"

#include "core/formato.h"

#include <cmath>
#include <optional>

namespace {

bool pareceFormula(const QString& t) {
    if (t.isEmpty()) return false;
    switch (t.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

class Linea {
public:
    explicit Linea(QString& out) : out_(out) {}
    Linea& texto(const QString& t) {
        sep();
        out_ += campoTextoRespaldo(t);
        return *this;
    }
    // A number that is not finite would read as text or as nothing useful: left empty.
    Linea& numero(double v) {
        sep();
        if (std::isfinite(v)) out_ += fmtNum(v);
        return *this;
    }
    Linea& opcional(std::optional<double> v) {
        if (v) return numero(*v);
        sep();
        return *this;
    }
    Linea& crudo(const QString& t) {
        sep();
        out_ += t;
        return *this;
    }
    void fin() { out_ += QLatin1Char('\n'); }

private:
    void sep() {
        if (!primero_) out_ += QLatin1Char(',');
        primero_ = false;
    }
    QString& out_;
    bool primero_ = true;
};

}  // namespace

QString campoTextoRespaldo(const QString& texto) {
    QString s;
    s.reserve(texto.size() + 3);
    s += QLatin1Char('"');
    if (pareceFormula(texto)) s += QLatin1Char('\'');
    for (QChar c : texto) {
        if (c == QLatin1Char('"')) s += QLatin1Char('"');
        s += c;
    }
    s += QLatin1Char('"');
    return s;
}

QString textoRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                      const ListaMaquinas& maquinas) {
    QString out;
    out.reserve(256 + materiales.size() * 160 + movimientos.size() * 170 + maquinas.size() * 110);
    out += QLatin1String("CODE,NAME,GRADE,BATCH,CATEGORY,SUPPLIER,PRESENTATION,COLOR,LOCATION,STOCK (lb),"
                         "MIN STOCK (lb),DRYING TEMP (F),ENTRY DATE,NOTES\n");
    for (const auto& m : materiales) {
        Linea l(out);
        l.texto(m->codigo).texto(m->nombre).texto(m->grado).texto(m->lote).texto(m->categoria);
        l.texto(m->proveedor).texto(m->presentacion).texto(m->color).texto(m->ubicacion);
        l.numero(m->cantidad).numero(m->stockMinimo).opcional(m->tempSecado).texto(m->fecha).texto(m->nota);
        l.fin();
    }

    out += QLatin1String("\nDATE/TIME,CODE,MATERIAL,TYPE,QTY (lb),USER,MACHINE,TRANSFERRED TO,ORDER,"
                         "ORDER REQUIRES (lb),MOLD,MACHINE MODEL,MACHINE CAPACITY (t),NOTES\n");
    for (const auto& m : movimientos) {
        Linea l(out);
        l.texto(fmtFechaHora(m->fechaHora.t())).texto(m->codigo).texto(m->material).texto(m->tipo);
        l.numero(m->cantidad).texto(m->usuario).texto(m->maquina).texto(m->destino).texto(m->orden);
        l.opcional(m->ordenRequiere).texto(m->moldeCodigo).texto(m->maquinaModelo);
        l.opcional(m->maquinaCapacidad > 0 ? std::optional<double>(m->maquinaCapacidad) : std::nullopt);
        l.texto(m->nota);
        l.fin();
    }

    out += QLatin1String("\nMACHINES\nNAME,BRAND,MODEL,CAPACITY (t),YEAR,SERIAL,STATUS,ORDER,MOLD,RUNNING,NOTES\n");
    for (const auto& m : maquinas) {
        Linea l(out);
        l.texto(m->nombre).texto(m->marca).texto(m->modelo);
        l.opcional(m->capacidadToneladas > 0 ? std::optional<double>(m->capacidadToneladas) : std::nullopt);
        l.crudo(m->anio > 0 ? QString::number(m->anio) : QString());
        l.texto(m->numeroSerie);
        l.crudo(m->enUso ? QStringLiteral("In use") : QStringLiteral("Available"));
        l.texto(m->usoOrden).texto(m->usoMoldeCodigo).texto(m->usoMaterial).texto(m->notas);
        l.fin();
    }
    return out;
}
