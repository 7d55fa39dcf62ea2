#pragma once
// What the look-through programs (the *_demostracion tools, not tests) share: the app on a fresh
// embedded database file that another computer wrote, a user signed in, pictures of the window
// numbered in order, the widgets a person drives found by name (in the newest dialog first), and
// the documents of a collection written out.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

#include "core/listas.h"
#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "espera.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace demo {

inline QString carpeta;
inline MyApp* raiz = nullptr;
inline int paso = 0;
// How long pulsar() lets the app settle after a click.
inline int pausaPulsar = 500;

// The folder named on the command line, or the program's own.
inline QString carpetaPedida(int argc, char** argv, const char* porOmision = "demostracion") {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(porOmision);
}

inline void esperar(int ms) { kit::avanzar(ms); }
// A picture of the window: <folder>/<step>_<name>.png.
inline void foto(const QString& nombre) {
    const QString ruta = QStringLiteral("%1/%2_%3.png").arg(carpeta).arg(++paso, 2, 10, QLatin1Char('0')).arg(nombre);
    const QRect r = raiz->geometry();
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(ruta);
    std::printf("%s\n", qPrintable(ruta));
}
inline QWidget* arriba() { return raiz->navegador()->pantallaActual(); }
template <class W = QWidget>
W* buscar(const char* nombre) {
    const auto abiertos = DialogoBase::abiertos();
    for (auto it = abiertos.rbegin(); it != abiertos.rend(); ++it)
        if (auto* w = (*it)->findChild<W*>(QLatin1String(nombre))) return w;
    return arriba() ? arriba()->findChild<W*>(QLatin1String(nombre)) : nullptr;
}
inline bool dialogo(const char* nombre) {
    return kit::esperarQue([&] {
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == QLatin1String(nombre) && d->isVisible()) return true;
        return false;
    }, 5000);
}
inline void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::printf("no button %s\n", nombre);
    esperar(pausaPulsar);
}
inline void escribir(const char* nombre, const QString& texto) {
    if (auto* c = buscar<QLineEdit>(nombre)) c->setText(texto);
    else std::printf("no field %s\n", nombre);
}
// Typed key by key, as a person would.
inline void teclear(const char* nombre, const QString& texto) {
    if (auto* c = buscar<QLineEdit>(nombre)) {
        c->setFocus();
        QTest::keyClicks(c, texto);
    } else {
        std::printf("no field %s\n", nombre);
    }
    esperar(100);
}
inline void tocarFila(const char* lista, const QString& texto) {
    auto* v = buscar<QListView>(lista);
    for (int i = 0; v && i < v->model()->rowCount(); ++i) {
        const QModelIndex ix = v->model()->index(i, 0);
        if (ix.data().toString() == texto) QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ix).center());
    }
    esperar(500);
}
// The user of that name in the app's list, or null.
inline std::shared_ptr<Usuario> usuarioDeLaLista(const QString& nombre) {
    for (const auto& u : listaUsuarios)
        if (u->nombre == nombre) return u;
    return nullptr;
}

// What another computer writes: the document at empresas/acme/<ruta>, waited for.
inline void escribirDocumento(docstore::Database& db, const QString& ruta, const docstore::Map& m) {
    auto w = db.document(QStringLiteral("empresas/acme/") + ruta).set(m).wait();
    kit::resultado(w, 10, docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished")), 10000);
}

inline QString valor(const docstore::Value& v) {
    if (v.isString()) return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull()) return QStringLiteral("null");
    if (v.isMap()) {  // a record inside a document (an edit's before and after), field by field
        const docstore::Map m = v.toMap();
        QStringList claves = m.keys();
        claves.sort();
        QStringList partes;
        for (const QString& k : claves) partes << k + QStringLiteral(": ") + valor(m.value(k));
        return QStringLiteral("{") + partes.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    return Nube::_texto(v);
}
// The documents of empresas/acme/<coleccion> as the server holds them, field by field.
inline void volcar(QTextStream& out, docstore::Database& db, const QString& coleccion) {
    auto t = db.collection(QStringLiteral("empresas/acme/") + coleccion).get(docstore::Source::Server);
    const auto r = kit::resultado(t, 10, docstore::Result<docstore::QuerySnapshot>(docstore::Status(docstore::Code::Internal, {})), 10000);
    if (!r.ok()) return;
    for (const auto& d : r->documents()) {
        out << coleccion << "/" << d.id() << "\n";
        const docstore::Map m = d.data();
        QStringList claves = m.keys();
        claves.sort();
        for (const QString& k : claves) out << "  " << k << ": " << valor(m.value(k)) << "\n";
    }
}
// <folder>/documentos.txt: the collections, in that order.
inline void volcarDocumentos(docstore::Database& db, std::initializer_list<const char*> colecciones) {
    QFile f(carpeta + QStringLiteral("/documentos.txt"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    for (const char* c : colecciones) volcar(out, db, QString::fromLatin1(c));
}
// <folder>/guardados.txt: the noted plans, also printed.
inline void escribirGuardados(const QStringList& guardados) {
    QFile f(carpeta + QStringLiteral("/guardados.txt"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    out << guardados.join(QLatin1Char('\n')) << "\n";
    std::printf("%s\n", qPrintable(guardados.join(QLatin1Char('\n'))));
}

// A fresh database file quarnel.db in the folder, written by another computer (sembrar), and the
// app over it in a window of that size. The other computer's client stays open for reading what
// the app wrote.
struct Abierta {
    std::unique_ptr<MyApp> app;
    std::shared_ptr<docstore::Database> otro;
};
inline Abierta abrir(const QString& en, const std::function<void(docstore::Database&)>& sembrar, QSize tamano = {1280, 860}) {
    carpeta = en;
    QDir().mkpath(carpeta);
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = carpeta + QStringLiteral("/quarnel.db");
    for (const char* f : {"", "-wal", "-shm"}) QFile::remove(s.sqlitePath + QLatin1String(f));
    Abierta r;
    r.otro = docstore::open(s);
    sembrar(*r.otro);
    Nube::empresaActual = QStringLiteral("acme");
    Nube::usarBaseDatos(docstore::open(s));
    r.app = std::make_unique<MyApp>();
    raiz = r.app.get();
    raiz->resize(tamano);
    raiz->move(0, 0);
    raiz->show();
    return r;
}
// Signs in on the sign-in screen once it has loaded.
inline void entrar(const QString& usuario, const QString& clave) {
    kit::esperarQue([] {
        auto* l = qobject_cast<PantallaLogin*>(arriba());
        return l && !l->_cargando;
    }, 10000);
    escribir("campoUsuario", usuario);
    escribir("campoClave", clave);
    pulsar("botonEntrar");
}
// Until listo() holds and every list listens to the database.
inline void esperarListas(const std::function<bool()>& listo) {
    kit::esperarQue([&] { return listo() && Nube::_numSubs() == 10; }, 10000);
    esperar(800);
}
inline Abierta abrirYEntrar(const QString& en, const std::function<void(docstore::Database&)>& sembrar, const QString& usuario,
                            const QString& clave, const std::function<bool()>& listo) {
    Abierta r = abrir(en, sembrar);
    entrar(usuario, clave);
    esperarListas(listo);
    return r;
}

}  // namespace demo
