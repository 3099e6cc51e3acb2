/*
 * Builds help text about the methods from the kernel table: the form in which one name is written,
 * the methods section of the help, and a tab-separated list. The section and the list both walk
 * the same table in its order, so a new entry appears in each without a change here. Fixed entries
 * are gathered into one wrapped sentence, while the others get a line each through Form and
 * HelpLine. Nothing is printed or kept; the callers receive the finished strings.
 */
#include "MethodHelp.h"

#include <QLocale>
#include <QStringList>

#include "KernelFamily.h"
#include "KernelTable.h"
#include "MethodChoice.h"

namespace {

using kernels::KernelEntry;

// The column the descriptions start in (from 0), as the options' do.
constexpr int kDescriptionColumn = 21;

// The width --help keeps to.
constexpr int kWidth = 88;

// The shortest digits that read back as the same double: 0.1 gives "0.1" and 3 gives "3".
// QString::number ignores the user's locale, so the decimal sign is always a point.
QString Number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// `text` broken into lines of at most kWidth at its spaces, each ending in '\n'.
QString Wrapped(const QString& text) {
    QString wrapped;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // The 1 is the space that would join the word to the line, so a line of exactly 88
        // characters still fits. A word longer than that gets a line of its own, uncut, since an
        // empty line is never broken off.
        if (!line.isEmpty() && line.size() + 1 + word.size() > kWidth) {
            wrapped += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return wrapped + line + QLatin1Char('\n');
}

// Required parameters follow the name plainly, as in name:a:b. Optional ones nest, as in
// name[:a[:b]], which shows that b can be given only after a; `closing` collects one bracket for
// each and is added at the end.
QString Form(const KernelEntry& entry) {
    QString form = QString::fromLatin1(entry.name);
    QString closing;
    for (const kernels::KernelParameter& parameter : entry.parameters) {
        if (entry.parametersRequired) {
            form += QLatin1Char(':') + QLatin1String(parameter.name);
        } else {
            form += QStringLiteral("[:") + QLatin1String(parameter.name);
            closing += QLatin1Char(']');
        }
    }
    return form + closing;
}

// "  NAME               description", the description on a line of its own where the name
// reaches its column.
QString HelpLine(const QString& form, const QString& description) {
    QString line = QStringLiteral("  ") + form;
    // The two leading spaces count. A form of 18 characters makes 20 and is padded to 21, which
    // leaves one space before the description; one of 19 reaches the column, so its description
    // moves to the next line.
    if (line.size() >= kDescriptionColumn) {
        line += QLatin1Char('\n') + QString(kDescriptionColumn, QLatin1Char(' '));
    } else {
        line = line.leftJustified(kDescriptionColumn);
    }
    return line + description + QLatin1Char('\n');
}

}  // namespace

// A name that is not in the table gives an empty string, not an error.
QString MethodForm(const char* entryName) {
    const KernelEntry* entry = kernels::FindKernelEntry(entryName);
    return entry != nullptr ? Form(*entry) : QString();
}

QString MethodHelpText() {
    QStringList fixed;
    QString family;
    for (const KernelEntry& entry : kernels::KernelTable()) {
        if (entry.IsFixed()) {
            fixed << QString::fromLatin1(entry.name);
        } else {
            family += HelpLine(Form(entry), QString::fromLatin1(entry.description));
        }
    }
    // Only this opening sentence is wrapped; the family's lines and the closing text bring their
    // own line breaks. The names come from the table but the word "seven" does not, so it has to
    // be changed by hand with the number of fixed entries.
    return Wrapped(QStringLiteral("Methods (NAME): the seven fixed methods ") +
                   fixed.join(QStringLiteral(", ")) +
                   QStringLiteral("; and the kernel family (--list-methods lists every name "
                                  "with its parameters):")) +
           family +
           QStringLiteral(
               "bspline and catmull-rom are the fixed methods' own shaders; the same cubics of "
               "the\n"
               "family are cubic:1:0 and cubic:0:0.5. Parameters left off keep their defaults;\n"
               "every kernel of the family also takes --blur, --taper, --polar and --antiring.\n");
}

QString MethodListText() {
    QString text;
    for (const KernelEntry& entry : kernels::KernelTable()) {
        // As the window names it ("Lanczos 3"); the parameters have their own column.
        const QString caption = QString::fromLatin1(entry.caption);
        QStringList parameters;
        for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
            const kernels::KernelParameter& parameter = entry.parameters[i];
            QString item = QString::fromLatin1(parameter.name);
            // `args` runs parallel to `parameters`, so index i is the default of parameter i. With
            // a default of 0.5 and a range from 0 to 1, p prints as "p=0.5 [0, 1]"; where
            // parameters are required there is no default to show, and it prints as "p [0, 1]".
            if (!entry.parametersRequired) {
                item += QLatin1Char('=') + Number(entry.args[i]);
            }
            parameters << item + QStringLiteral(" [%1, %2]")
                                     .arg(Number(parameter.minimum), Number(parameter.maximum));
        }
        // Both tabs are written even when an entry has no parameters, so every line splits into
        // three fields, the last possibly empty.
        text += QString::fromLatin1(entry.name) + QLatin1Char('\t') + caption + QLatin1Char('\t') +
                parameters.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}
