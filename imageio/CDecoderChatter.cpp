/*
 * Gathers, per thread, the messages that Qt's image readers log during a decode. Building a
 * collector installs the process-wide handler once and makes that object the thread's current one;
 * Handle then routes matching messages to Add, which files them there. Destroying it brings back
 * the outer collector.
 */
#include "CDecoderChatter.h"

#include <QtGlobal>
#include <cstring>
#include <mutex>

namespace {

thread_local CDecoderChatter* t_pCollector = nullptr;
QtMessageHandler s_PreviousHandler = nullptr;

bool IsImageReaderCategory(const char* category) {
    static constexpr char kPrefix[] = "qt.gui.imageio";
    // Compares 14 characters, without the terminator, so "qt.gui.imageio.jpeg" matches as well.
    return category != nullptr && std::strncmp(category, kPrefix, sizeof(kPrefix) - 1) == 0;
}

// Image reader messages go to the thread's collector while it collects; everything else, and
// everything outside a decode, goes where it went before.
void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_pCollector != nullptr && IsImageReaderCategory(context.category)) {
        CDecoderChatter::Add(message);
        return;
    }
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler(type, context, message);
}

void InstallHandlerOnce() {
    static std::once_flag once;
    std::call_once(once, [] { s_PreviousHandler = qInstallMessageHandler(&Handle); });
}

}  // namespace

CDecoderChatter::CDecoderChatter() : m_pOuter(t_pCollector) {
    InstallHandlerOnce();
    t_pCollector = this;
}

CDecoderChatter::~CDecoderChatter() {
    // Collectors must end in reverse order, on the thread that built them, or this restores the
    // wrong pointer.
    t_pCollector = m_pOuter;
}

void CDecoderChatter::Add(const QString& words, bool gaveUp) {
    CDecoderChatter* collector = t_pCollector;
    if (collector == nullptr)
        return;
    const QString line = words.trimmed();
    if (!line.isEmpty() && !collector->m_Lines.contains(line))
        collector->m_Lines.append(line);
    // Recorded even when the line was empty or a repeat; once true it stays true.
    collector->m_bGaveUp = collector->m_bGaveUp || gaveUp;
}

QString CDecoderChatter::Text() const {
    return m_Lines.join(QStringLiteral("; "));
}
