// Writes the packed DIBs (40-byte info header + rows, no file header) that the start-picture
// loader tests read as resources. Each is named by its resource number.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct DibFixture {
    int id;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::size_t pixelBytes;  // what actually follows the header
};

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

std::vector<std::uint8_t> MakeDib(const DibFixture& fixture) {
    std::vector<std::uint8_t> out;
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(fixture.width), 4);
    Put(out, static_cast<std::uint32_t>(fixture.height), 4);
    Put(out, 1, 2);
    Put(out, fixture.bitCount, 2);
    Put(out, fixture.compression, 4);
    Put(out, static_cast<std::uint32_t>(fixture.pixelBytes), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    // Pixel bytes count up from 1, so a test can tell every byte's place.
    for (std::size_t i = 0; i < fixture.pixelBytes; ++i)
        out.push_back(static_cast<std::uint8_t>(i + 1));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_bitmaps <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const DibFixture fixtures[] = {
        {900, 2, 2, 32, 0, 16},    // 32-bit, 2 x 2
        {901, 2, 2, 8, 0, 8},      // 8-bit: wrong depth either way
        {902, 64, 64, 24, 0, 12},  // header promises far more pixels than follow
        {903, 3, 2, 24, 0, 24},    // odd width: 9 pixel bytes and 3 fill bytes per row
        {904, 2, -2, 24, 0, 16},   // top-down rows
        {905, 2, 2, 24, 1, 16},    // run-length compressed
    };
    for (const DibFixture& fixture : fixtures) {
        const std::vector<std::uint8_t> bytes = MakeDib(fixture);
        std::ofstream file(folder / std::to_string(fixture.id), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %d\n", fixture.id);
            return 1;
        }
    }
    return 0;
}
