#pragma once
// The plant's records. Plain mutable classes: screens hold the shared object taken from a
// list, change it in place and save it; "the same record" is the same object.
#include "core/fecha_hora.h"
#include "core/roles.h"
#include "docstore/snapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// A photo: the image file's bytes, unchanged, shared by every copy (the slot's Base64 text is
// not kept: the store holds its slot as a version alone); the picture is decoded only to be shown.
class Foto {
public:
    Foto() = default;
    Foto(QByteArray bytes) : bytes_(std::move(bytes)) {}
    Foto(const char* bytes) : bytes_(bytes) {}

    QByteArray bytes() const { return bytes_; }
    // The photo as the slot stores it.
    QByteArray base64() const { return bytes_.toBase64(); }
    bool operator==(const Foto& o) const { return bytes_ == o.bytes_; }

private:
    QByteArray bytes_;
};

// Up to three image files, unchanged, in slot order.
using ListaFotos = QList<Foto>;

namespace TipoFoto {
inline constexpr QLatin1String material{"mat"};
inline constexpr QLatin1String molde{"mol"};
inline constexpr QLatin1String maquina{"maq"};
inline constexpr QLatin1String logo{"logo"};
}  // namespace TipoFoto

namespace Idioma {
inline constexpr QLatin1String en{"en"};
inline constexpr QLatin1String es{"es"};
}  // namespace Idioma

namespace TipoMovimiento {
inline constexpr QLatin1String entrada{"IN"};
inline constexpr QLatin1String salida{"OUT"};
inline constexpr QLatin1String transferencia{"TRANSFER"};
}  // namespace TipoMovimiento

class MaterialAlmacen {
public:
    MaterialAlmacen(QString codigo, QString nombre, double cantidad, QString fecha)
        : codigo(std::move(codigo)), nombre(std::move(nombre)), cantidad(cantidad), fecha(std::move(fecha)) {}

    QString codigo;
    QString nombre;
    QString grado;
    QString lote;
    QString categoria;
    QString proveedor;
    QString presentacion;
    QString color;
    QString ubicacion;
    double cantidad = 0;
    double stockMinimo = 0;
    std::optional<double> tempSecado;
    QString nota;
    QString fecha;  // "YYYY-MM-DD"
    QString creadoPor;
    ListaFotos fotos;
    // The document it was read from ("" for a record made here, which is saved under _idSeguro of
    // its code): other clients may store it under an identifier of their own.
    QString docId;

    // The name, then a blank and the grade when there is one.
    QString nombreCompleto() const;
};

class Movimiento {
public:
    FechaHora fechaHora;
    QString codigo;
    QString material;
    QString tipo;
    double cantidad = 0;
    QString usuario;
    QString maquina;
    QString destino;
    QString orden;
    std::optional<double> ordenRequiere;
    QString maquinaId;
    QString maquinaModelo;
    double maquinaCapacidad = 0;
    QString moldeCodigo;
    QString nota;
};

class Maquina {
public:
    Maquina(QString nombre, QString marca, QString modelo, double capacidadToneladas, std::int64_t anio,
            QString creadoPor, QString notas)
        : nombre(std::move(nombre)), marca(std::move(marca)), modelo(std::move(modelo)),
          capacidadToneladas(capacidadToneladas), anio(anio), notas(std::move(notas)), creadoPor(std::move(creadoPor)) {}

    QString nombre;
    QString marca;
    QString modelo;
    double capacidadToneladas = 0;
    std::int64_t anio = 0;
    QString numeroSerie;
    QString notas;
    QString creadoPor;
    ListaFotos fotos;
    bool enUso = false;
    QString usoOrden;
    QString usoMoldeCodigo;
    QString usoMaterial;
    QString usoMaterialCodigo;
    QString usoNota;
    QString usoDesde;
    bool usoManual = false;
    QString usoParteNumero;
    QString usoParteNombre;
    QString usoCliente;
    QString usoPO;
    QString usoLote;
    std::int64_t usoPiezas = 0;
    QString usoCiclo;
    std::int64_t usoCavidades = 0;
    QString usoDisparo;
    double usoRequerido = 0;
    QString usoWorkCenter;
    bool usoOrdenCompartida = false;
    QString usoOrdenAutorizadaPor;
    QString usoOrdenAutorizadaEn;
    bool pausada = false;
    bool pausaCorta = false;
    QString pausaCortaMotivo;
    QString pausaCortaDesde;
    QString pausaMotivo;
    QString pausaDetalle;
    QString pausaDesde;
    QString esperaMotivo;
    QString esperaNota;
    QString esperaDesde;
    QString operadorActual;
    QString operadorDesde;
    QString operadorAutorizado;
    QString operadorAutorizadoPor;
    QString modoTrabajo = ModoTrabajo::operador;
    // The document it was read from ("" for a record made here, which is saved under _idSeguro of
    // its name): other clients may store it under an identifier of their own.
    QString docId;

    bool esAutomatica78() const;
    // One English line: state, order, mould and material of the run.
    QString textoUso() const;
    // Make, model and capacity in one line.
    QString descripcion() const;
};

class Molde {
public:
    Molde(QString codigo, QString nombre, QString numeroMolde, QString estado, QString creadoPor)
        : codigo(std::move(codigo)), nombre(std::move(nombre)), numeroMolde(std::move(numeroMolde)),
          estado(std::move(estado)), creadoPor(std::move(creadoPor)) {}

    QString codigo;
    QString nombre;
    QString numeroMolde;
    QString cliente;
    QString maquina;
    std::int64_t cavidades = 0;
    QString rack;
    QString posicion;
    QString estado;
    QString notas;
    QString creadoPor;
    ListaFotos fotos;
    // The document it was read from ("" for a record made here, which is saved under _idSeguro of
    // its code): other clients may store it under an identifier of their own.
    QString docId;
};

class OrdenProduccion {
public:
    QString id;
    QString numeroOrden;
    QString cliente;
    QString parteNumero;
    QString parteNombre;
    QString po;
    QString lote;
    std::int64_t cantidadPiezas = 0;
    QString maquina;
    QString moldeCodigo;
    QString materialCodigo;
    QString materialNombre;
    QString ciclo;
    std::int64_t cavidades = 0;
    double disparoGramos = 0;
    double requeridoLb = 0;
    QString estado = QStringLiteral("Pending");
    QString creadaPor;
    QString fechaCreacion;
    QString cargadaEn;
    QString cargadaPor;
    QString completadaEn;
    QString completadaPor;
    QString completadaMotivo;
    QString liberadaMotivo;
    QString liberadaPor;
    QString liberadaEn;
};

class RegistroProduccion {
public:
    FechaHora fechaHora;
    QString maquina;
    QString orden;
    QString moldeCodigo;
    QString materialCodigo;
    std::int64_t shots = 0;
    double disparoGramos = 0;
    std::int64_t cavidades = 0;
    double piezas = 0;
    double scrap = 0;
    double consumidoLb = 0;
    QString usuario;
    QString turno;
    std::optional<FechaHora> registradoEn;
    QString operador;
    QString razonScrap;
    QString horaInicio;
    QString horaFin;
    QString docId;
};

class EdicionTurno {
public:
    QString docId;
    QString maquina;
    QString orden;
    QString editadoPor;
    FechaHora editadoEn;
    std::shared_ptr<RegistroProduccion> antes = std::make_shared<RegistroProduccion>();
    std::shared_ptr<RegistroProduccion> despues = std::make_shared<RegistroProduccion>();
};

class EventoOperador {
public:
    QString maquina;
    QString operador;
    QString evento;
    FechaHora fechaHora;
    QString hechoPor;
};

class Usuario {
public:
    Usuario(QString nombre, QString contrasena, QString rol)
        : nombre(std::move(nombre)), contrasena(std::move(contrasena)), rol(std::move(rol)) {}

    QString nombre;
    QString contrasena;
    QString rol;
    QString idioma = QStringLiteral("en");
    QString ultimaMaquina;
    // The document it was read from ("" for a record made here, which is saved under _idSeguro of
    // its name): other clients may store it under an identifier of their own.
    QString docId;
};

// One entry of the access log, every value in its text form ("" when missing).
class Acceso {
public:
    QString usuario;
    QString rol;
    QString fechaHora;  // as stored: local ISO-8601 text from this system
    QString origen;     // "app", or "team-page" from the other clients
};

// The company's identity as its settings document holds it.
class ConfigEmpresa {
public:
    QString cliente;  // display name; "" when none
    QString logoId;   // the logo's document in fotos; "" when none
};
