/*
 * Reads GLSL texts from the resources and joins them, header first because GLSL wants #version
 * ahead of any other code.
 */
#include "ShaderSources.h"

#include <QFile>

namespace ShaderSources {

QByteArray Text(const char* name) {
    QFile file(QStringLiteral(":/GLSL/") + QString::fromLatin1(name));
    // A file that cannot be opened adds nothing to Program's text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Prelude() {
    return Text("prelude.glsl");
}

QByteArray Program(const QByteArray& header, std::initializer_list<const char*> files) {
    QByteArray text = header + Prelude();
    for (const char* name : files) {
        text += Text(name);
    }
    return text;
}

}  // namespace ShaderSources
