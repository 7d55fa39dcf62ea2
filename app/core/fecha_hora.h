#pragma once
// A local date and time with microseconds. QDateTime stops at milliseconds, and the
// documents written by other clients carry microseconds that must survive a round trip.
#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

struct FechaHora {
    QDateTime t;    // to the millisecond; local, or UTC when read with a zone designator
    int micro = 0;  // 0..999: the microseconds beyond t's milliseconds

    FechaHora() = default;
    FechaHora(const QDateTime& dt, int us = 0) : t(dt), micro(us) {}  // NOLINT: implicit on purpose
    operator QDateTime() const { return t; }                            // NOLINT

    bool isValid() const { return t.isValid(); }
    std::int64_t usDesdeEpoch() const { return t.toMSecsSinceEpoch() * 1000 + micro; }
    static FechaHora desdeUs(std::int64_t us);
    // The clock's present moment, in local time.
    static FechaHora ahora();

    friend bool operator==(const FechaHora& a, const FechaHora& b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a.usDesdeEpoch() == b.usDesdeEpoch());
    }
    friend std::strong_ordering operator<=>(const FechaHora& a, const FechaHora& b) {
        if (a.isValid() != b.isValid()) return a.isValid() ? std::strong_ordering::greater : std::strong_ordering::less;
        if (!a.isValid()) return std::strong_ordering::equal;
        return a.usDesdeEpoch() <=> b.usDesdeEpoch();
    }
};

// The local ISO-8601 text of every document: yyyy-MM-ddTHH:mm:ss.mmm, then three more
// digits only when the microseconds are not zero; no zone designator.
QString textoIsoLocal(const FechaHora& f);

// Reads ISO-8601: a date alone, or a date and a time (hours and minutes, optional seconds
// and fraction) separated by "T" or a blank, with an optional zone designator (the value then
// becomes UTC). None when the text is not such a date.
std::optional<FechaHora> leerIso(const QString& texto);
