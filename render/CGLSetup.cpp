/*
 * Owns one rendering context through its surface, along with the off-screen frame and an optional
 * spare. InitGL must succeed first; later calls test for the surface or the frame and otherwise do
 * nothing or report failure. Drawing goes into the frame, Swap hands it to the surface, and
 * resizing or changing the format remakes it in place, with a fallback when the driver refuses.
 * DeleteGL undoes all of it in reverse order and also runs before a new InitGL and on destruction.
 */
#include "CGLSetup.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "CFrameBuffer.h"

// Entries are compared whole, so a longer name that merely begins with the wanted one does not
// match. For the list "A B" the first pass compares "A" and drops two characters, the second finds
// no space and compares "B". Doubled spaces give empty entries, which cannot match since an empty
// name is refused.
bool ExtensionListContains(const char* list, const char* name) {
    if (list == nullptr || name == nullptr || *name == '\0') {
        return false;
    }
    const std::string_view wanted(name);
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto end = rest.find(' ');
        const std::string_view entry = rest.substr(0, end);
        if (entry == wanted) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return false;
}

CGLSetup::CGLSetup() = default;

CGLSetup::~CGLSetup() {
    DeleteGL();
}

bool CGLSetup::InitGL(std::unique_ptr<IGLSurface> surface, int width, int height) {
    DeleteGL();
    m_Surface = std::move(surface);
    if (!m_Surface || !m_Surface->MakeCurrent()) {
        return false;
    }
    // Errors left by the surface's setup are drained, so the check at the end counts only those
    // from making the frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    m_Frame = std::make_unique<CFrameBuffer>();
    const bool frameOk =
        m_Frame->Create([this](const char* name) { return GetProcAddress(name); }, width, height);
    return frameOk && glGetError() == GL_NO_ERROR;
}

bool CGLSetup::IsExtensionSupported(const char* name) const {
    if (!m_Surface) {
        return false;
    }
    return ExtensionListContains(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void CGLSetup::Swap() {
    if (m_Surface && m_Frame) {
        m_Surface->Present(*m_Frame);
    }
}

void CGLSetup::DeleteGL() {
    if (!m_Surface) {
        return;
    }
    if (m_Frame) {
        // OpenGL deletes objects in whichever context is current, so ours has to be current before
        // the frame goes.
        m_Surface->MakeCurrent();
        m_Frame->Delete();
        m_Frame.reset();
    }
    if (m_Spare) {
        m_Spare->Delete();
        m_Spare.reset();
    }
    m_Surface->DoneCurrent();
    m_Surface->Release();
    m_Surface.reset();
}

bool CGLSetup::MakeCurrent() {
    if (!m_Surface || !m_Surface->MakeCurrent()) {
        return false;
    }
    if (m_Frame) {
        m_Frame->Bind();
    }
    return true;
}

bool CGLSetup::SetFrameFormat(GLenum colourFormat) {
    // One exit serves two cases: a missing or invalid frame gives false, a frame already in this
    // format gives true.
    if (!m_Frame || !m_Frame->IsValid() || m_Frame->ColourFormat() == colourFormat) {
        return m_Frame != nullptr && m_Frame->IsValid();
    }
    // The size is read before Create remakes the same object.
    const int width = m_Frame->Width();
    const int height = m_Frame->Height();
    const auto lookup = [this](const char* name) { return GetProcAddress(name); };
    if (m_Frame->Create(lookup, width, height, colourFormat)) {
        return true;
    }
    // The answer stays false even when this works, because the format asked for is not there.
    m_Frame->Create(lookup, width, height, GL_RGBA8);
    return false;
}

bool CGLSetup::ResizeFrame(int width, int height) {
    if (!m_Frame || !m_Frame->IsValid()) {
        return false;
    }
    if (m_Frame->Width() == width && m_Frame->Height() == height) {
        return true;
    }
    const int oldWidth = m_Frame->Width();
    const int oldHeight = m_Frame->Height();
    const GLenum format = m_Frame->ColourFormat();
    const auto lookup = [this](const char* name) { return GetProcAddress(name); };
    if (m_Frame->Create(lookup, width, height, format)) {
        return true;
    }
    m_Frame->Create(lookup, oldWidth, oldHeight, format);
    return false;
}

void CGLSetup::BindFrame() {
    if (m_Frame) {
        m_Frame->Bind();
    }
}

CFrameBuffer* CGLSetup::SpareFrame() {
    if (!m_Frame || !m_Frame->IsValid()) {
        return nullptr;
    }
    if (!m_Spare) {
        m_Spare = std::make_unique<CFrameBuffer>();
    }
    // SetFrameFormat and ResizeFrame leave the spare alone, so a mismatch is found here on the
    // next call. A failed remake destroys the spare, and pointers handed out earlier then dangle.
    if (!m_Spare->IsValid() || m_Spare->Width() != m_Frame->Width() ||
        m_Spare->Height() != m_Frame->Height() ||
        m_Spare->ColourFormat() != m_Frame->ColourFormat()) {
        const auto lookup = [this](const char* name) { return GetProcAddress(name); };
        if (!m_Spare->Create(lookup, m_Frame->Width(), m_Frame->Height(),
                             m_Frame->ColourFormat())) {
            m_Spare.reset();
            return nullptr;
        }
    }
    // Making it binds it: the frame is bound again, as it was.
    m_Frame->Bind();
    return m_Spare.get();
}

void* CGLSetup::GetProcAddress(const char* name) const {
    return m_Surface ? m_Surface->GetProcAddress(name) : nullptr;
}

double CGLSetup::GLVersion() const {
    if (!m_Surface) {
        return 0.0;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        return 0.0;
    }
    // The string starts "major.minor", possibly after "OpenGL ES " on other drivers.
    while (*version != '\0' && (*version < '0' || *version > '9')) {
        ++version;
    }
    // Parsing stops at the second point: "4.6.0" gives 4.6.
    return std::strtod(version, nullptr);
}

void* CGLSetup::ResolveEntryPoint(const char* name) const {
    // GLX and EGL may hand out a dispatch stub for any name, so support is checked first.
    const std::string_view entry(name);
    bool supported = false;
    if (entry.ends_with("ARB")) {
        // Every other ARB name is tested against GL_ARB_shader_objects, so an entry point from a
        // third extension needs its own case here.
        const char* extension =
            entry == "glGetAttribLocationARB" ? "GL_ARB_vertex_shader" : "GL_ARB_shader_objects";
        supported = IsExtensionSupported(extension);
    } else {
        supported = GLVersion() >= 2.0;
    }
    return supported ? GetProcAddress(name) : nullptr;
}
