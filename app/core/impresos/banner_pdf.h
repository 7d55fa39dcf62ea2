#pragma once
// The grey banner with the plant's name at the head of the printouts.
#include <QString>

#include "pdf/pdf.h"

pdf::BlockPtr _bannerPdf(const QString& subtitulo);
