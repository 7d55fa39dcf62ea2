#pragma once
// A photo as it can be stored: one photo document holds at most 950,000 Base64 characters.
#include <QByteArray>
#include <QString>
#include <optional>

// The bytes unchanged when they fit; else the image re-encoded as JPEG at lower quality and
// width until it fits. None when the bytes are no image or nothing down to a small size fits.
std::optional<QByteArray> fotoGuardable(const QByteArray& bytes);

// The Base64 length of that many bytes.
constexpr qsizetype largoBase64(qsizetype bytes) { return (bytes + 2) / 3 * 4; }

// Why a picked photo was not added, in the user's language, by the picker's refusal code.
QString mensajeFotoRechazada(const QString& codigo);
