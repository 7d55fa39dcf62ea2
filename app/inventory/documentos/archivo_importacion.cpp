#include "inventory/documentos/archivo_importacion.h"

#include "inventory/reglas/importacion.h"

namespace {
ElegirArchivo& elegir() {
    static ElegirArchivo f;
    return f;
}
}  // namespace

QCoro::Task<files::PickResult> elegirArchivoImportacion(QStringList extensiones) {
    // A copy: the stand-in lives in this frame until its answer comes.
    if (ElegirArchivo f = elegir()) co_return co_await f(std::move(extensiones));
    co_return co_await files::openFile(std::move(extensiones), {}, kMaxBytesImportacion);
}

void usarElegirArchivo(ElegirArchivo f) { elegir() = std::move(f); }
