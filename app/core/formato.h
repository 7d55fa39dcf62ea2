#pragma once
// Number and date texts shown on screen (and, for fmtFechaHora, stored in a few machine fields).
#include <QDateTime>
#include <QString>

#include <cmath>

// What a figure that is not a number shows (a NaN or an infinity another client stored).
inline const QString kSinCifra = QStringLiteral("-");

// Integral values as plain integer digits (12, -3, -0 gives 0); other values as the shortest
// text that reads back as the same double (12.5, 1e-7); "-" for NaN and the infinities.
QString fmtNum(double v);

// Exactly one decimal: the nearer of the two one-decimal neighbours of the exact double,
// the one of larger magnitude on a tie (2.25 gives 2.3, -2.25 gives -2.3); "-" when not finite.
QString fmtLb(double v);

// A figure as a sum takes it: one that is not finite counts as 0 (the stored value stays).
inline double enSuma(double v) { return std::isfinite(v) ? v : 0.0; }

// Year-month-day and 12-hour clock in the date-time's own fields: "2026-03-05 01:30 PM".
QString fmtFechaHora(const QDateTime& dt);

// Month/day/year without padding: "3/5/2026".
QString fmtFechaDia(const QDateTime& dt);

// A stored ISO-8601 date or date-time shown with fmtFechaHora. A text without a zone is local
// time; one with "Z" or an offset is shown as its UTC clock time. "" gives ""; a text that
// is not such a date comes back unchanged.
QString fmtFechaIso(const QString& texto);

// The reader behind fmtFechaIso, for showing stored dates: any ISO-8601 form, basic or extended, to
// the millisecond; invalid when it is not a date. Documents are read by fechaHoraDeDocumento.
QDateTime fechaIsoParaMostrar(const QString& texto);

// True when the date-time (in its own zone) falls on today's local date (the app's clock).
bool esHoy(const QDateTime& dt);
