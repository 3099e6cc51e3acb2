#pragma once

#include <QByteArray>
#include <initializer_list>

// The GLSL texts of the views' programs, kept as files in the resources (":/GLSL/NAME", from
// kernels/shaders/), and the prelude they share: the sRGB curve both ways and the view's output.
// GLSL 1.10 and 1.20 have no #include, so a program's text is put together here.
namespace ShaderSources {

// The text of resource file `name`, empty when there is none.
QByteArray Text(const char* name);
// The shared prelude (prelude.glsl).
QByteArray Prelude();
// `header` (a #version line and #defines, or empty), the prelude, then the files in order.
QByteArray Program(const QByteArray& header, std::initializer_list<const char*> files);

}  // namespace ShaderSources
