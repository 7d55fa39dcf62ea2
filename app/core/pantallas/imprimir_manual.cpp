#include "core/pantallas/imprimir_manual.h"

#include "core/textos.h"
#include "core/pantallas/imprimir.h"

QCoro::Task<void> imprimirManualAyuda(const ManualM& manual) {
    // The pages are always Letter: the format the dialog proposes is not used.
    // Named locals, not temporaries, across co_await (gcc 12 destroys such temporaries twice).
    auto copia = std::make_shared<const ManualM>(manual);
    printing::LayoutCallback maquetar = [copia](pdf::PageFormat) -> QCoro::Task<QByteArray> {
        pdf::DocumentInfo info;
        info.title = copia->titulo(idiomaActual);
        co_return documentoManualAyuda(*copia, idiomaActual).save(info);
    };
    co_await imprimirPdf(std::move(maquetar));
}
