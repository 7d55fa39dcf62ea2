#pragma once
// A date and time with microseconds. QDateTime stops at milliseconds, and the documents
// written by other clients carry microseconds that must survive a round trip. Held as the
// instant itself, so lists of many thousands sort without time-zone work.
#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

struct FechaHora {
    static constexpr std::int64_t kInvalida = std::numeric_limits<std::int64_t>::min();
    std::int64_t us = kInvalida;  // microseconds since the epoch
    bool utc = false;             // read with a zone designator: shown in UTC

    FechaHora() = default;
    FechaHora(const QDateTime& dt, int microExtra = 0);  // NOLINT: implicit on purpose
    operator QDateTime() const { return t(); }            // NOLINT

    // To the millisecond, in local time (UTC when read with a zone designator).
    QDateTime t() const;
    int micro() const;  // 0..999: the microseconds beyond t()'s milliseconds
    bool isValid() const { return us != kInvalida; }
    std::int64_t usDesdeEpoch() const { return us; }
    std::int64_t msDesdeEpoch() const;
    static FechaHora desdeUs(std::int64_t us);
    // The clock's present moment, in local time.
    static FechaHora ahora();

    friend bool operator==(const FechaHora& a, const FechaHora& b) { return a.us == b.us; }
    friend std::strong_ordering operator<=>(const FechaHora& a, const FechaHora& b) { return a.us <=> b.us; }
};

// The local ISO-8601 text of every document: yyyy-MM-ddTHH:mm:ss.mmm, then three more
// digits only when the microseconds are not zero; no zone designator.
QString textoIsoLocal(const FechaHora& f);

// The reader of the date-times of documents, to the microsecond: ISO-8601 as a date alone, or a
// date and a time (hours and minutes, optional seconds and fraction) separated by "T" or a blank,
// with an optional zone designator (the value then becomes UTC). None when the text is not such a
// date. Showing a stored date goes through fmtFechaIso.
std::optional<FechaHora> fechaHoraDeDocumento(const QString& texto);
