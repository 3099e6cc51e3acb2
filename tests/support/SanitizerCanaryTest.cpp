// Proves that the sanitizer build fails on a report instead of printing it and going on: each
// fault below, made on purpose in a child process, must end that process with a failure and the
// sanitizer's own words. A fault in our code is never covered by the leak suppressions either.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

bool FailedExit(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Keeps the compiler from proving anything about the values it is given.
template <typename T>
T Opaque(T value) {
    volatile T copy = value;
    return copy;
}

TEST(SanitizerBuild, AHeapOverflowEndsTheProgram) {
    EXPECT_EXIT(
        {
            char* bytes = Opaque(new char[8]);
            bytes[Opaque(8)] = 1;
            std::exit(Opaque(bytes[8]) & 0);
        },
        FailedExit, "heap-buffer-overflow");
}

TEST(SanitizerBuild, UndefinedBehaviourEndsTheProgram) {
    EXPECT_EXIT(
        {
            const int sum = Opaque(INT_MAX) + Opaque(1);
            std::exit(Opaque(sum) & 0);
        },
        FailedExit, "signed integer overflow");
}

TEST(SanitizerBuild, AMisalignedReadEndsTheProgram) {
    EXPECT_EXIT(
        {
            alignas(8) unsigned char bytes[16] = {};
            const auto* value = reinterpret_cast<const std::uint32_t*>(bytes + Opaque(1));
            std::exit(static_cast<int>(Opaque(*value)) & 0);
        },
        FailedExit, "misaligned address");
}

// Not inlined, so the leaked blocks' stacks have a frame of ours on top. Each pointer is
// forgotten as the next block comes, so no register or live stack slot still holds most of them.
[[gnu::noinline]] void LeakBlocks() {
    for (int i = 0; i < 16; ++i) {
        Opaque(new int[64]);
    }
}

TEST(SanitizerBuild, OurOwnLeakIsReportedDespiteTheSuppressions) {
    EXPECT_EXIT(
        {
            LeakBlocks();
            __lsan_do_leak_check();
            std::exit(0);
        },
        FailedExit, "detected memory leaks");
}

}  // namespace
