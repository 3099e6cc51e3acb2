/*
 * Builds the separable path's shader programs on demand and keeps them in one map, where a program
 * that failed to build keeps its entry too, so it is not compiled again at each request and
 * FirstUnusable can find it until Clear.
 */
#include "CSeparablePrograms.h"

#include <QByteArray>

#include "CGLSLShader.h"
#include "SeparableTexts.h"

namespace {

// Packs the three choices into one number without overlap: decoding takes the lowest bit, the pass
// (0 to 3) the next two, the tap count the rest. Six taps, pass 2, decoding: (6 * 4 + 2) * 2 + 1 =
// 53.
int Key(int pass, bool decode, int taps) {
    return (taps * 4 + pass) * 2 + (decode ? 1 : 0);
}

}  // namespace

CSeparablePrograms::CSeparablePrograms() = default;

CSeparablePrograms::~CSeparablePrograms() = default;

CGLSLShader& CSeparablePrograms::Program(Pass pass, bool decode, int taps) {
    std::unique_ptr<CGLSLShader>& program = m_Programs[Key(static_cast<int>(pass), decode, taps)];
    if (!program) {
        program = std::make_unique<CGLSLShader>();
        const QByteArray text =
            SeparableTexts::Text(static_cast<int>(pass), decode, taps, m_bVersion130);
        program->CreateProgramFromText(text);
        program->LinkProgram();
    }
    return *program;
}

const CGLSLShader* CSeparablePrograms::Built(Pass pass, bool decode, int taps) const {
    const auto found = m_Programs.find(Key(static_cast<int>(pass), decode, taps));
    return found != m_Programs.end() ? found->second.get() : nullptr;
}

const CGLSLShader* CSeparablePrograms::FirstUnusable() const {
    for (const auto& [key, program] : m_Programs) {
        if (program != nullptr && !program->IsUsable()) {
            return program.get();
        }
    }
    return nullptr;
}

void CSeparablePrograms::Clear() {
    m_Programs.clear();
}
