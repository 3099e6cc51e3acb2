#pragma once

#include <QString>

#include <vector>

#include "CReportCard.h"
#include "RenderOptions.h"

// The report card's rows as --report prints them. A table and CSV have the columns picture,
// name, then the figures in the order of the JSON keys (round trip as round_trip_2, _3, _4); JSON
// is one array per picture on one line, each object with exactly the keys name, overshoot,
// undershoot, rise, passband, mtf50, leakage, dc_ripple, anisotropy, interpolating, order,
// rotation_psnr and round_trip (an object from "2", "3", "4" to dB). A figure that is not a
// number (a factor that does not fit the picture) is empty in CSV and "-" in the table; a PSNR
// of no difference at all is "inf" in both. JSON has null for either.
namespace ReportFormat {

// The header of a table or CSV: printed once, before the first picture's rows; empty for JSON.
QString Header(RenderOptions::Format format);
// The rows of one picture; `picture` as it was named ("" for the built-in picture).
QString Rows(const QString& picture, const std::vector<ReportRow>& rows,
             RenderOptions::Format format);

}  // namespace ReportFormat
