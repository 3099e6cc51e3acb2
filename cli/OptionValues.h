#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

#include "MethodChoice.h"

// Typed readers of option values, each false (or empty) for a text that is not one; the option
// that uses one says what is wrong in its own words.
namespace OptionValues {

// A whole number from `lowest` to `highest`.
std::optional<int> WholeNumber(const QString& text, int lowest, int highest);
// A finite number.
std::optional<double> FiniteNumber(const QString& text);
// A finite number above 0.
std::optional<double> PositiveNumber(const QString& text);
// `text` split at `separator` into exactly `count` fields ("X,Y", "WxH", "X,Y,SIZE").
std::optional<QStringList> Fields(const QString& text, QChar separator, qsizetype count);
// A method name as --method takes it (not "all"); `where` follows the name's fault in `reason`
// (" in --compare").
std::optional<MethodChoice> Method(const QString& name, const QString& where, QString& reason);

}  // namespace OptionValues
