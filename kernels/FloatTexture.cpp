/*
 * Keeps a float texture's storage between uploads of the same size, and reads the shading language
 * version from the driver's text.
 */
#include "FloatTexture.h"

#include <cstdio>

namespace FloatTexture {

void Upload(GLuint texture, int& width, int& height, int newWidth, int newHeight,
            const float* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The caller's width and height stand for the texture's real storage, so they must stay paired
    // with this texture; a pair that matches by accident would update storage that was not
    // allocated.
    if (width != newWidth || height != newHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, newWidth, newHeight, 0, GL_RGBA, GL_FLOAT, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        width = newWidth;
        height = newHeight;
    } else if (rgba != nullptr) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, newWidth, newHeight, GL_RGBA, GL_FLOAT, rgba);
    }
}

bool ShadingLanguageAtLeast130() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (version == nullptr) {
        return false;
    }
    int major = 0;
    int minor = 0;
    // "1.30" passes by its minor number and "4.00" by its major; text after the numbers is
    // ignored.
    return std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 30);
}

}  // namespace FloatTexture
