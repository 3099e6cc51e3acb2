#include "OptionHelp.h"

#include <QStringList>

namespace {

// Where the name and the value's name leave no room before the column, the help starts on the
// next line.
QString Label(const CommandLineOption& option) {
    QString label = QStringLiteral("  ") + QLatin1String(option.name);
    if (option.TakesValue()) {
        label += QLatin1Char(' ') + QLatin1String(option.valueName);
    }
    if (label.size() >= kOptionHelpColumn) {
        return label + QLatin1Char('\n') + QString(kOptionHelpColumn, QLatin1Char(' '));
    }
    return label.leftJustified(kOptionHelpColumn);
}

}  // namespace

QString OptionHelpText(std::span<const CommandLineOption> options) {
    const QString indent(kOptionHelpColumn, QLatin1Char(' '));
    QString text;
    for (const CommandLineOption& option : options) {
        const QStringList lines = QString::fromUtf8(option.help).split(QLatin1Char('\n'));
        text += Label(option) + lines.first() + QLatin1Char('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            text += indent + lines[i] + QLatin1Char('\n');
        }
    }
    return text;
}
