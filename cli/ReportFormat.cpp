/*
 * Turns measured report rows into text for a table, CSV or JSON. Figures flattens a row into a
 * list that runs parallel to kColumns, and the header, the table, the CSV and most of the JSON are
 * driven by that pair. Rows hands JSON over to Json at once and builds the other two line by line,
 * with Number deciding how a missing or infinite figure looks. Nothing is kept between calls, so
 * the caller must print Header itself, ahead of the first rows.
 */
#include "ReportFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace ReportFormat {

namespace {

using Format = RenderOptions::Format;

// One figure's title and layout. The title is also the JSON key, except for the round trips, which
// JSON nests in an object of their own.
struct Column {
    const char* title;
    // Decimals of the printed figure.
    int decimals;
    // Characters of the table's column.
    int width;
};

// After picture and name, in order.
constexpr Column kColumns[] = {
    {"overshoot", 3, 9},     {"undershoot", 3, 10},    {"rise", 4, 6},
    {"passband", 4, 8},      {"mtf50", 4, 6},          {"leakage", 5, 8},
    {"dc_ripple", 5, 9},     {"anisotropy", 4, 10},    {"interpolating", 0, 13},
    {"order", 2, 5},         {"rotation_psnr", 3, 13}, {"round_trip_2", 3, 12},
    {"round_trip_3", 3, 12}, {"round_trip_4", 3, 12},
};
// Minimum widths: leftJustified pads but does not cut, so a longer name is printed whole and
// pushes the rest of its line to the right.
constexpr int kNameWidth = 24;
constexpr int kPictureWidth = 16;

// The order must match kColumns entry for entry, since callers pair the two by index. A new figure
// needs a place in both, and one put after the rotation also changes what Json's loop leaves out.
std::vector<double> Figures(const ReportRow& row) {
    const KernelFigures& f = row.figures;
    return {f.overshoot,      f.undershoot,     f.rise,
            f.passband,       f.mtf50,          f.leakage,
            f.dcRipple,       f.anisotropy,     f.interpolating ? 1.0 : 0.0,
            f.order,          row.rotationPsnr, row.roundTrip[0],
            row.roundTrip[1], row.roundTrip[2]};
}

// NaN stands for a figure that could not be measured and is tested first, because the 'f' format
// would print it as text. With 3 decimals, 0.12345 becomes "0.123".
QString Number(double value, int decimals, Format format) {
    if (std::isnan(value)) {
        return format == Format::Table ? QStringLiteral("-") : QString();
    }
    if (std::isinf(value)) {
        return QStringLiteral("inf");
    }
    return QString::number(value, 'f', decimals);
}

// Quotes a field only where a comma, a quote or a line feed would break the row, and doubles the
// quotes inside it: a"b is written as "a""b".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// JSON has no NaN or infinity, so both become null here, while the other formats tell them apart.
QJsonValue JsonNumber(double value, int decimals) {
    if (!std::isfinite(value)) {
        return QJsonValue(QJsonValue::Null);
    }
    // Rounded as the table prints it, so that the three formats agree.
    return QString::number(value, 'f', decimals).toDouble();
}

QString Json(const std::vector<ReportRow>& rows) {
    QJsonArray array;
    for (const ReportRow& row : rows) {
        const std::vector<double> figures = Figures(row);
        QJsonObject object;
        object[QStringLiteral("name")] = QString::fromStdString(row.method.Key());
        // Every column up to the rotation, under its own title.
        for (std::size_t c = 0; c + 3 < std::size(kColumns); ++c) {
            // The loop stops three short of the end because the round trips go into their own
            // object below. With 14 columns it covers indexes 0 to 10.
            const QString key = QLatin1String(kColumns[c].title);
            // Figures holds this one as 1.0 or 0.0; JSON gets a real boolean from the row instead.
            object[key] = key == QLatin1String("interpolating")
                              ? QJsonValue(row.figures.interpolating)
                              : JsonNumber(figures[c], kColumns[c].decimals);
        }
        QJsonObject trip;
        for (std::size_t k = 0; k < CReportCard::kRoundTripFactors.size(); ++k) {
            trip[QString::number(CReportCard::kRoundTripFactors[k])] =
                JsonNumber(row.roundTrip[k], 3);
        }
        object[QStringLiteral("round_trip")] = trip;
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)) +
           QLatin1Char('\n');
}

}  // namespace

// Titles are joined without quoting for CSV, which holds as long as no title in kColumns has a
// comma or a quote.
QString Header(Format format) {
    if (format == Format::Json) {
        return {};
    }
    QStringList titles = {QStringLiteral("picture"), QStringLiteral("name")};
    for (const Column& column : kColumns) {
        titles.append(QLatin1String(column.title));
    }
    if (format == Format::Csv) {
        return titles.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    QString line = titles[0].leftJustified(kPictureWidth) + QLatin1Char(' ') +
                   titles[1].leftJustified(kNameWidth);
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
        // The two leading titles are not in kColumns, hence the offset of 2. Each figure column is
        // right-justified to the width that Rows uses, so titles and figures line up.
        line += QLatin1Char(' ') +
                titles[static_cast<qsizetype>(c) + 2].rightJustified(kColumns[c].width);
    }
    return line + QLatin1Char('\n');
}

QString Rows(const QString& picture, const std::vector<ReportRow>& rows, Format format) {
    if (format == Format::Json) {
        // The picture's name is not passed on: the JSON objects carry only the method's name.
        return Json(rows);
    }
    const QString shown = picture.isEmpty() ? QStringLiteral("(built-in)") : picture;
    QString text;
    for (const ReportRow& row : rows) {
        const std::vector<double> figures = Figures(row);
        const QString name = QString::fromStdString(row.method.Key());
        QStringList fields;
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
            QString field = Number(figures[c], kColumns[c].decimals, format);
            // Replaces the "1" or "0" that Number made of the flag with a word, in the table and
            // in CSV alike.
            if (QLatin1String(kColumns[c].title) == QLatin1String("interpolating")) {
                field = row.figures.interpolating ? QStringLiteral("yes") : QStringLiteral("no");
            }
            fields.append(field);
        }
        if (format == Format::Csv) {
            // Only the picture and the method name can hold a comma or a quote; the figures are
            // plain numbers, words or empty.
            text += CsvField(shown) + QLatin1Char(',') + CsvField(name) + QLatin1Char(',') +
                    fields.join(QLatin1Char(',')) + QLatin1Char('\n');
            continue;
        }
        QString line =
            shown.leftJustified(kPictureWidth) + QLatin1Char(' ') + name.leftJustified(kNameWidth);
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
            line += QLatin1Char(' ') +
                    fields[static_cast<qsizetype>(c)].rightJustified(kColumns[c].width);
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

}  // namespace ReportFormat
