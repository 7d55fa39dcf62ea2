#pragma once
// The file the import reads: chosen through the file-open service, or through a stand-in
// that tests set.
#include "files/files.h"

#include <functional>

using ElegirArchivo = std::function<QCoro::Task<files::PickResult>(QStringList extensiones)>;

QCoro::Task<files::PickResult> elegirArchivoImportacion(QStringList extensiones);
// nullptr restores the file-open service.
void usarElegirArchivo(ElegirArchivo f);
