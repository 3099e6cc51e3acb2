/*
 * Turns option text into typed values and returns nothing where the text does not fit, so a caller
 * can test the optional and word its own message; only Method fills in a reason.
 */
#include "OptionValues.h"

#include <cmath>

namespace OptionValues {

std::optional<int> WholeNumber(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int number = text.toInt(&ok);
    // Text that does not parse, or overflows an int, clears `ok`; both bounds are allowed values.
    if (!ok || number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> FiniteNumber(const QString& text) {
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> PositiveNumber(const QString& text) {
    const std::optional<double> number = FiniteNumber(text);
    if (!number || *number <= 0.0) {
        return std::nullopt;
    }
    return number;
}

std::optional<QStringList> Fields(const QString& text, QChar separator, qsizetype count) {
    QStringList fields = text.split(separator);
    // Empty parts count as fields: "3," split at a comma gives two, the second empty.
    if (fields.size() != count) {
        return std::nullopt;
    }
    return fields;
}

std::optional<MethodChoice> Method(const QString& name, const QString& where, QString& reason) {
    const MethodParse parsed = ParseMethod(name.toStdString());
    if (!parsed.method) {
        reason = QString::fromStdString(parsed.error) + where;
        return std::nullopt;
    }
    return *parsed.method;
}

}  // namespace OptionValues
