/*
 * Checks how the table of shader entry points is filled and called through, and how an extension
 * list is searched, with no GL context at hand. A made-up driver hands LoadEntryPoints a function
 * for each name except those listed as missing. Its typed fakes write what they receive to
 * g_calls, which a test reads after forwarding a call; g_calls outlives a test, so it has to be
 * reset before use. Other tests cover empty slots, list matching and a CGLSetup without a context.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "CGLExtension.h"
#include "CGLSetup.h"

namespace {

// Records what the forwarding operations passed on.
struct Calls {
    int createProgram = 0;
    GLsizei sourceCount = -1;
    GLint sourceLength = -1;
    GLint uniformValue = -1;
} g_calls;

GLhandleARB FakeCreateProgram() {
    ++g_calls.createProgram;
    return 42;
}
void FakeShaderSource(GLhandleARB, GLsizei count, const GLcharARB**, const GLint* lengths) {
    g_calls.sourceCount = count;
    // A null length array is legal in GL and is recorded as -1 instead of being read.
    g_calls.sourceLength = lengths ? lengths[0] : -1;
}
void FakeUniform1i(GLint, GLint value) {
    g_calls.uniformValue = value;
}
void FakeAnything() {}

// A driver that resolves every slot name except those listed.
CGLExtension::Resolver DriverWithout(std::set<std::string> missing) {
    // The set is captured by copy because the resolver outlives this function's parameter.
    return [missing](const char* name) -> void* {
        if (missing.count(name) != 0) {
            return nullptr;
        }
        if (std::strcmp(name, "glCreateProgramObjectARB") == 0) {
            return reinterpret_cast<void*>(&FakeCreateProgram);
        }
        if (std::strcmp(name, "glShaderSourceARB") == 0) {
            return reinterpret_cast<void*>(&FakeShaderSource);
        }
        if (std::strcmp(name, "glUniform1iARB") == 0) {
            return reinterpret_cast<void*>(&FakeUniform1i);
        }
        // Only the address matters here: it fills a slot with something non-null, and the tests
        // forward calls only through slots that have a typed fake above.
        return reinterpret_cast<void*>(&FakeAnything);
    };
}

struct MissingCase {
    const char* missing;
    // Index of the missing name's slot. Loading goes in table order, so the slots below it are
    // filled, while this one and those after it stay empty.
    int firstNullSlot;
};

class LoadEntryPointsTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(LoadEntryPointsTest, StopsAtTheFirstMissingNameAndLeavesLaterSlotsEmpty) {
    const MissingCase c = GetParam();
    CGLExtension table;
    std::wstring missing;
    EXPECT_FALSE(table.LoadEntryPoints(DriverWithout({c.missing}), missing));
    EXPECT_EQ(std::wstring(c.missing, c.missing + std::strlen(c.missing)), missing);
    for (int slot = 0; slot < CGLExtension::kSlotCount; ++slot) {
        EXPECT_EQ(slot < c.firstNullSlot, table.IsLoaded(static_cast<CGLExtension::Slot>(slot)))
            << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, LoadEntryPointsTest,
    ::testing::Values(MissingCase{"glCompileShader", CGLExtension::kCompileShader},
                      MissingCase{"glActiveTexture", CGLExtension::kActiveTexture},
                      MissingCase{"glGetAttribLocationARB", CGLExtension::kGetAttribLocation},
                      MissingCase{"glCreateProgramObjectARB", 0}));

TEST(CGLExtensionTest, ResolvesAllFourteenSlotsInTableOrder) {
    std::vector<std::string> asked;
    CGLExtension table;
    // Starts non-empty so that the check below proves a successful load clears it.
    std::wstring missing = L"stale";
    const bool loaded = table.LoadEntryPoints(
        [&asked](const char* name) -> void* {
            asked.emplace_back(name);
            return reinterpret_cast<void*>(&FakeAnything);
        },
        missing);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(missing.empty());
    // Asserted, not expected: the indexing below would run past the vector if fewer names were
    // asked. More than 14 are allowed.
    ASSERT_GE(asked.size(), 14u);
    for (int slot = 0; slot < CGLExtension::kSlotCount; ++slot) {
        EXPECT_EQ(CGLExtension::SlotNames()[slot], asked[slot]);
    }
    EXPECT_EQ("glCompileShader", asked[3]);
    EXPECT_EQ("glActiveTexture", asked[13]);
}

TEST(CGLExtensionTest, ForwardingWithEmptySlotsDoesNothingAndYieldsZero) {
    CGLExtension table;
    EXPECT_EQ(0u, table.glCreateProgramObjectARB());
    EXPECT_EQ(0u, table.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
    EXPECT_EQ(0, table.glGetUniformLocationARB(1, "ImageTexture"));  // 0, not -1
    GLsizei length = 7;
    table.glGetInfoLogARB(1, 10, &length, nullptr);
    EXPECT_EQ(7, length);
    table.glUniform1iARB(0, 3);
    table.glActiveTexture(GL_TEXTURE0);
}

TEST(CGLExtensionTest, ForwardsArgumentsAndAlwaysPassesOneShaderString) {
    // Empty braces bring back the default member values, so the unset fields are -1 again rather
    // than 0.
    g_calls = {};
    CGLExtension table;
    std::wstring missing;
    ASSERT_TRUE(table.LoadEntryPoints(DriverWithout({}), missing));
    EXPECT_EQ(42u, table.glCreateProgramObjectARB());
    const GLcharARB* text = "void main() {}";
    const GLint lengths[] = {14};
    // The caller's count of 57 is dropped and 1 arrives instead; 14 is the character count of the
    // text and arrives as given.
    table.glShaderSourceARB(1, 57, &text, lengths);
    EXPECT_EQ(1, g_calls.sourceCount);
    EXPECT_EQ(14, g_calls.sourceLength);
    table.glUniform1iARB(3, 9);
    EXPECT_EQ(9, g_calls.uniformValue);
}

TEST(CGLExtensionTest, GetInstanceIsOneTable) {
    EXPECT_EQ(&CGLExtension::GetInstance(), &CGLExtension::GetInstance());
}

struct ListCase {
    const char* list;
    const char* name;
    bool found;
};

class ExtensionListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ExtensionListTest, MatchesWholeNamesOnly) {
    const ListCase c = GetParam();
    EXPECT_EQ(c.found, ExtensionListContains(c.list, c.name)) << c.list << " / " << c.name;
}

// A match must be bounded by spaces or the ends of the list. Double and trailing spaces are
// tolerated, and a null list, an empty list or an empty name finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExtensionListTest,
    ::testing::Values(
        ListCase{"GL_ARB_vertex_shader GL_ARB_fragment_shader", "GL_ARB_vertex_shader", true},
        ListCase{"GL_ARB_vertex_shader GL_ARB_fragment_shader", "GL_ARB_fragment_shader", true},
        // A name that only begins a longer one is not there.
        ListCase{"GL_ARB_vertex_shader_extra GL_EXT_x", "GL_ARB_vertex_shader", false},
        ListCase{"GL_XGL_ARB_vertex_shader", "GL_ARB_vertex_shader", false},
        ListCase{"GL_A  GL_B ", "GL_B", true}, ListCase{"", "GL_A", false},
        ListCase{nullptr, "GL_A", false}, ListCase{"GL_A", "", false}));

TEST(CGLSetupTest, WithoutAContextNothingIsSupportedAndDeleteIsHarmless) {
    CGLSetup setup;
    EXPECT_FALSE(setup.IsExtensionSupported("GL_ARB_fragment_shader"));
    EXPECT_EQ(nullptr, setup.ResolveEntryPoint("glCreateProgramObjectARB"));
    // Called twice: with nothing to release, both calls must leave the object without a context.
    setup.DeleteGL();
    setup.DeleteGL();
    EXPECT_FALSE(setup.HasContext());
}

}  // namespace
