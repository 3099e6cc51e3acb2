// Writes the built-in start picture, a packed 24-bit DIB (no BMP file header), to the path given.
// With --bmp, also writes an ordinary BMP file of the same picture for looking at it.
//
//   make_start_picture OUTPUT.dib [--bmp VIEW.bmp]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "TestChart.h"

namespace {

// Writes through a temporary file beside the target and renames it into place, so an interrupted
// or failed run never leaves a truncated picture that a later build would embed.
bool WriteWhole(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_start_picture: cannot write %s\n", temporary.c_str());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::fprintf(stderr, "make_start_picture: cannot rename to %s: %s\n", target.c_str(),
                     error.message().c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: make_start_picture OUTPUT.dib [--bmp VIEW.bmp]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dibPath;
    std::string bmpPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--bmp") {
            if (i + 1 >= argc) {
                return Usage();
            }
            bmpPath = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return Usage();
        } else if (dibPath.empty()) {
            dibPath = argument;
        } else {
            return Usage();
        }
    }
    if (dibPath.empty()) {
        return Usage();
    }

    try {
        const std::vector<std::uint8_t> rgb = TestChart::DrawRgb();
        if (!WriteWhole(dibPath, TestChart::EncodePackedDib(rgb))) {
            return 1;
        }
        if (!bmpPath.empty() && !WriteWhole(bmpPath, TestChart::EncodeBmpFile(rgb))) {
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_start_picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
