/*
 * Drives the running application through its widgets and keeps a record of what it showed and
 * stored. The caller sets raiz and carpeta first: pictures and any lookup that no open dialog
 * answers read raiz without checking it. Pressing a button or a row lets 500 ms pass so that the
 * next lookup finds the result, while typing returns at once. A button or field that is not found
 * is printed and the run goes on. The dump of a collection goes to the database itself, not to the
 * screen.
 */
#pragma once
// What the floor's demonstrations share: pictures of the window, the widgets a person drives
// found by name (in the newest dialog first), and the documents of a collection written out.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTextStream>

#include <cstdio>

#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace demo {

inline QString carpeta;
inline MyApp* raiz = nullptr;
// Raised before use, so the first picture is 01.
inline int paso = 0;

inline void esperar(int ms) { kit::avanzar(ms); }
inline void foto(const QString& nombre) {
    // The name goes in last, so a percent sign in it stays as it is. With paso at 2 and the name
    // "alta" the file is 03_alta.png.
    const QString ruta = QStringLiteral("%1/%2_%3.png").arg(carpeta).arg(++paso, 2, 10, QLatin1Char('0')).arg(nombre);
    const QRect r = raiz->geometry();
    // Window 0 is the whole screen, cut to the main window's rectangle, so dialogs that are
    // windows of their own come out in the picture too.
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(ruta);
    std::printf("%s\n", qPrintable(ruta));
}
template <class W = QWidget>
W* buscar(const char* nombre) {
    const auto abiertos = DialogoBase::abiertos();
    for (auto it = abiertos.rbegin(); it != abiertos.rend(); ++it)
        if (auto* w = (*it)->findChild<W*>(QLatin1String(nombre))) return w;
    // Reached only when no open dialog has a widget of that name and type.
    QWidget* arriba = raiz->navegador()->pantallaActual();
    return arriba ? arriba->findChild<W*>(QLatin1String(nombre)) : nullptr;
}
inline bool dialogo(const char* nombre) {
    return kit::esperarQue([&] {
        // A dialog that exists but is still hidden does not count.
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == QLatin1String(nombre) && d->isVisible()) return true;
        return false;
    }, 5000);
}
inline void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::printf("no button %s\n", nombre);
    esperar(500);
}
inline void escribir(const char* nombre, const QString& texto) {
    if (auto* c = buscar<QLineEdit>(nombre)) c->setText(texto);
    else std::printf("no field %s\n", nombre);
}
inline void tocarFila(const char* lista, const QString& texto) {
    auto* v = buscar<QListView>(lista);
    // A missing list ends the loop at once through the test on v.
    for (int i = 0; v && i < v->model()->rowCount(); ++i) {
        const QModelIndex ix = v->model()->index(i, 0);
        if (ix.data().toString() == texto) QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ix).center());
    }
    esperar(500);
}

inline QString valor(const docstore::Value& v) {
    // The quotes tell the text "true" from the boolean true in the dump.
    if (v.isString()) return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull()) return QStringLiteral("null");
    if (v.isMap()) {  // a record inside a document (an edit's before and after), field by field
        const docstore::Map m = v.toMap();
        QStringList claves = m.keys();
        // Sorted, so two dumps of the same document can be compared line by line.
        claves.sort();
        QStringList partes;
        for (const QString& k : claves) partes << k + QStringLiteral(": ") + valor(m.value(k));
        return QStringLiteral("{") + partes.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    return Nube::_texto(v);
}
inline void volcar(QTextStream& out, docstore::Database& db, const QString& coleccion) {
    auto t = db.collection(QStringLiteral("empresas/acme/") + coleccion).get(docstore::Source::Server);
    const auto r = kit::resultado(t, 10, docstore::Result<docstore::QuerySnapshot>(docstore::Status(docstore::Code::Internal, {})), 10000);
    // A failed or late read writes nothing, just as an empty collection does.
    if (!r.ok()) return;
    for (const auto& d : r->documents()) {
        out << coleccion << "/" << d.id() << "\n";
        const docstore::Map m = d.data();
        QStringList claves = m.keys();
        claves.sort();
        for (const QString& k : claves) out << "  " << k << ": " << valor(m.value(k)) << "\n";
    }
}

}  // namespace demo
