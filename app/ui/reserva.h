#pragma once
// Lines that keep their room, so that a card or a dialog does not change size under the pointer
// when an error shows or the language changes.
#include <QStringList>

class QLabel;

namespace ui {

// The label keeps one line of room while empty, and anunciar leaves it shown.
void reservarLinea(QLabel* l);
// While shown, the label takes the room of the tallest of the texts wrapped at its width (a text in
// both languages, every message an error line may show); called again, the new texts replace the
// old. With reservarLinea too, that room stays while it is empty.
void reservarAlto(QLabel* l, const QStringList& textos);
// True for a label given reservarLinea.
bool lineaReservada(const QLabel* l);

}  // namespace ui
