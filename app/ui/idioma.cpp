/*
 * Picks between two texts through one replaceable function, kept in a static built on first use.
 */
#include "ui/idioma.h"

namespace ui {

namespace {
Traductor& traductor() {
    static Traductor t;
    return t;
}
}  // namespace

void usarTraductor(Traductor t) { traductor() = std::move(t); }

QString texto(const QString& en, const QString& es) { return traductor() ? traductor()(en, es) : en; }

}  // namespace ui
