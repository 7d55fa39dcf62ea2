#pragma once
// The kit's own few words (Yes, No, Back) follow the app's language: the root tells the kit how
// to choose between an English and a Spanish text. Until it does, the English one is taken.
#include <QString>
#include <functional>

namespace ui {

using Traductor = std::function<QString(const QString& en, const QString& es)>;

void usarTraductor(Traductor t);
QString texto(const QString& en, const QString& es);

}  // namespace ui
