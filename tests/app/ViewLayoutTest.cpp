/*
 * Checks which views CViewLayout builds for each method button, and who owns the shader programs.
 * The layout runs without a graphics context: its hooks create FakeProgram objects and record the
 * texture filters and curve types it asks for. Each fake enters itself in a Registry when built
 * and leaves it when deleted, so the tests can count live programs after every switch. A single
 * view borrows the layout's current program, whereas the tiles of the side-by-side layout own
 * theirs.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "CGLFont.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "CViewLayout.h"
#include "IFragmentProgram.h"
#include "InterpolationType.h"
#include "QuadTable.h"

namespace {

// Programs that record their birth and death, so the test can tell who owns which.
struct Registry {
    // Serial numbers, not addresses: a new program may reuse a deleted one's memory.
    std::set<int> alive;
    // Rises with every program built and is never reset, so a serial number stays unique within
    // one test.
    int serial = 0;
    // The resource of every program ever built, in order. Deletion does not shorten it, so its
    // size counts builds while alive counts survivors.
    std::vector<int> created;
    int deleted = 0;
};

// Stands in for a linked shader. Every operation reports success and IsUsable is true, so the
// layout never meets a failed program in these tests.
class FakeProgram : public IFragmentProgram {
public:
    FakeProgram(Registry& registry, int resource)
        : m_Registry(registry), m_nResource(resource), m_nSerial(++registry.serial) {
        registry.alive.insert(m_nSerial);
        registry.created.push_back(resource);
    }
    ~FakeProgram() override {
        m_Registry.alive.erase(m_nSerial);
        ++m_Registry.deleted;
    }
    bool LinkProgram() override { return true; }
    bool SetTexture(const char*, GLuint) override { return true; }
    bool SetParam(const char*, float) override { return true; }
    bool DisableShader() override { return true; }
    bool IsUsable() const override { return true; }
    QString FailureText() const override { return {}; }
    int Resource() const { return m_nResource; }
    int Serial() const { return m_nSerial; }

private:
    // The destructor writes through this reference, so the registry must outlive every program.
    Registry& m_Registry;
    int m_nResource;
    int m_nSerial;
};

class ViewLayoutTest : public ::testing::Test {
protected:
    // The first hook hands out a new object which the layout or one of its tiles must delete; the
    // other two only record their argument. The hooks write to members of the fixture, so those
    // members must exist before layout is constructed.
    ViewLayoutTest()
        : layout(CViewLayout::Hooks{[this](int resource) -> IFragmentProgram* {
                                        return new FakeProgram(registry, resource);
                                    },
                                    [this](GLint filter) { textureFilters.push_back(filter); },
                                    [this](int type) { curveTypes.push_back(type); }},
                 &texture, &zoomQuad, &font) {
        layout.SetImageSize(1024, 768);
        layout.CreateSingleView();
    }

    // The cast holds because every program here comes from the fixture's hook. The view must have
    // a shader: a null one would be dereferenced.
    int ResourceOf(const CRenderView* view) const {
        return static_cast<const FakeProgram*>(view->Shader())->Resource();
    }

    // Declared before layout and so destroyed after it, which lets programs deleted along with the
    // layout still sign off here.
    Registry registry;
    std::vector<GLint> textureFilters;
    std::vector<int> curveTypes;
    CGLTexture texture;
    QuadTable zoomQuad;
    CGLFont font;
    CViewLayout layout;
};

// Fixes the table that ties button, type, resource, filter and label together. The order of
// buttons is not the order of types: 1006 selects type 4 and 1005 type 5, so a type cannot be
// computed as the button minus 1001.
TEST(InterpolationTypeTableTest, ButtonsCaptionsResourcesFiltersAndLabels) {
    struct Row {
        unsigned button;
        int type;
        int resource;
        GLint filter;
        const char16_t* label;
    };
    const Row rows[] = {
        {1001, 0, 0, GL_NEAREST, u"GL NEAREST"},
        {1002, 1, 0, GL_LINEAR, u"GL BILINEAR"},
        {1003, 2, 130, GL_NEAREST, u"GLSL BILINEAR"},
        {1004, 3, 131, GL_NEAREST, u"GLSL BI-CUBIC TRIANGULAR"},
        {1006, 4, 132, GL_NEAREST, u"GLSL BI-CUBIC BELL"},  // the buttons cross over
        {1005, 5, 133, GL_NEAREST, u"GLSL BI-CUBIC BSPLINE"},
        {1007, 6, 134, GL_NEAREST, u"GLSL BI-CUBIC CATMULL"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type, InterpolationType::TypeOfButton(row.button));
        const InterpolationTypeInfo& info = InterpolationType::Info(row.type);
        EXPECT_EQ(row.button, info.buttonId);
        EXPECT_EQ(row.resource, info.shaderResource);
        EXPECT_EQ(row.filter, info.singleViewFilter);
        EXPECT_EQ(std::u16string(row.label), info.label);
    }
    // 1008 asks for all methods at once, so it has no type of its own.
    EXPECT_EQ(-1, InterpolationType::TypeOfButton(1008));
    EXPECT_EQ(std::string("GLSL BiCubic Bell Shaped"), InterpolationType::Info(4).caption);
}

TEST_F(ViewLayoutTest, StartsWithOneLinearViewAndNoProgram) {
    ASSERT_EQ(1u, layout.Views().size());
    const CRenderView* view = layout.Views()[0];
    EXPECT_EQ(0, view->ViewportX());
    EXPECT_EQ(0, view->ViewportY());
    EXPECT_EQ(800, view->ViewportWidth());
    EXPECT_EQ(600, view->ViewportHeight());
    EXPECT_EQ(nullptr, view->Shader());
    EXPECT_EQ(GL_LINEAR, view->MagFilter());
    EXPECT_EQ(1024, view->ImageWidth());
    EXPECT_EQ(&zoomQuad, view->Quad());
    EXPECT_EQ(nullptr, view->Label());
    // Type 1 is plain OpenGL linear filtering, which needs no program and explains the null shader
    // above.
    EXPECT_EQ(1, layout.InterpolationType());
}

TEST_F(ViewLayoutTest, SingleToSingleRepointsTheSameTileAtANewProgram) {
    // Kept to show at the end that switching between single methods changes the view in place
    // rather than replacing it.
    const CRenderView* tile = layout.Views()[0];
    layout.OnInterpolationType(1005);  // B-spline
    ASSERT_EQ(1u, layout.Views().size());
    EXPECT_EQ(5, layout.InterpolationType());
    EXPECT_EQ(GL_NEAREST, layout.MagFilter());
    ASSERT_NE(nullptr, layout.CurrentShader());
    EXPECT_EQ(layout.CurrentShader(), layout.Views()[0]->Shader());
    // The layout keeps the single view's program and deletes it itself. If the tile owned it too,
    // it would be deleted twice.
    EXPECT_FALSE(layout.Views()[0]->OwnsShader());
    EXPECT_EQ(133, ResourceOf(layout.Views()[0]));
    EXPECT_EQ(GL_NEAREST, textureFilters.back());
    EXPECT_EQ(5, curveTypes.back());

    // The same button again: the program is deleted and built afresh.
    const int first = static_cast<const FakeProgram*>(layout.CurrentShader())->Serial();
    layout.OnInterpolationType(1005);
    EXPECT_EQ(0u, registry.alive.count(first));
    EXPECT_EQ(1u, registry.alive.size());
    EXPECT_EQ((std::vector<int>{133, 133}), registry.created);

    // This method has resource 0, so the old program goes and no new one is built.
    layout.OnInterpolationType(1002);
    EXPECT_EQ(nullptr, layout.CurrentShader());
    EXPECT_EQ(nullptr, layout.Views()[0]->Shader());
    EXPECT_TRUE(registry.alive.empty());
    EXPECT_EQ(GL_LINEAR, layout.MagFilter());
    EXPECT_EQ(GL_LINEAR, textureFilters.back());
    EXPECT_EQ(tile, layout.Views()[0]) << "single to single keeps the tile";
}

TEST_F(ViewLayoutTest, SingleToAllInOneBuildsSevenTilesWithFiveOwnedPrograms) {
    // Starting from a shader method gives the layout a current program that must disappear when
    // the tiles are built.
    layout.OnInterpolationType(1007);
    // Drops the entry left by the first button, so the check below sees only what the switch to
    // the tiles reports.
    curveTypes.clear();
    layout.OnInterpolationType(1008);
    EXPECT_EQ(0, layout.InterpolationType());
    EXPECT_EQ((std::vector<int>{0}), curveTypes);
    EXPECT_EQ(nullptr, layout.CurrentShader());
    ASSERT_EQ(7u, layout.Views().size());
    EXPECT_EQ(5u, registry.alive.size()) << "the single view's program must be gone";
    for (int i = 0; i < 7; ++i) {
        const CRenderView* view = layout.Views()[i];
        // Three tiles to a row, filled from the bottom as viewport y counts upwards. Tile 5 sits
        // at x = 266 x 2 = 532 and y = 200, and tile 6 alone in the third row at x = 0 and y =
        // 400.
        EXPECT_EQ(266 * (i % 3), view->ViewportX());
        EXPECT_EQ(200 * (i / 3), view->ViewportY());
        EXPECT_EQ(266, view->ViewportWidth());
        EXPECT_EQ(200, view->ViewportHeight());
        EXPECT_EQ(i == 1 ? GL_LINEAR : GL_NEAREST, view->MagFilter());
        ASSERT_NE(nullptr, view->Label());
        EXPECT_EQ(InterpolationType::Info(i).label, view->Label()->Text());
        EXPECT_EQ(&zoomQuad, view->Quad());
        // Types 0 and 1 use OpenGL's own filters. Types 2 to 6 have resources 130 to 134, hence
        // 128 + i.
        if (i < 2) {
            EXPECT_EQ(nullptr, view->Shader());
        } else {
            EXPECT_TRUE(view->OwnsShader());
            EXPECT_EQ(128 + i, ResourceOf(view));
        }
    }
}

TEST_F(ViewLayoutTest, AllInOneAgainRebuildsEverything) {
    layout.OnInterpolationType(1008);
    // A copy, since the registry's own set changes during the rebuild.
    const std::set<int> first = registry.alive;
    layout.OnInterpolationType(1008);
    EXPECT_EQ(5u, registry.alive.size());
    for (int program : first) {
        EXPECT_EQ(0u, registry.alive.count(program)) << "an old program survived the rebuild";
    }
    // Five programs from each build: the old ones are not reused, even though the methods are the
    // same.
    EXPECT_EQ(10u, registry.created.size());
}

TEST_F(ViewLayoutTest, AllInOneToSingleLeavesOneTileOfTheChosenMethod) {
    layout.OnInterpolationType(1008);
    layout.OnInterpolationType(1002);
    ASSERT_EQ(1u, layout.Views().size());
    EXPECT_TRUE(registry.alive.empty()) << "the tiles' programs go with the tiles";
    EXPECT_EQ(GL_LINEAR, layout.Views()[0]->MagFilter());
    EXPECT_EQ(nullptr, layout.Views()[0]->Shader());
    EXPECT_EQ(800, layout.Views()[0]->ViewportWidth());

    layout.OnInterpolationType(1008);
    layout.OnInterpolationType(1003);
    ASSERT_EQ(1u, layout.Views().size());
    // Five tile programs are gone and one was built for the single view. Any other count means a
    // leak or a missing program.
    EXPECT_EQ(1u, registry.alive.size());
    EXPECT_EQ(130, ResourceOf(layout.Views()[0]));
}

TEST_F(ViewLayoutTest, NewPictureSizeReachesTheSingleViewOrRebuildsTheTiles) {
    layout.OnInterpolationType(1004);
    const IFragmentProgram* program = layout.CurrentShader();
    layout.SetImageSize(300, 200);
    EXPECT_EQ(300, layout.Views()[0]->ImageWidth());
    EXPECT_EQ(200, layout.Views()[0]->ImageHeight());
    // A new size alone must not rebuild the single view's program, only update the view that shows
    // it.
    EXPECT_EQ(program, layout.Views()[0]->Shader());

    layout.OnInterpolationType(1008);
    const size_t createdBefore = registry.created.size();
    layout.SetImageSize(64, 32);
    // With tiles the same call builds everything again, one new program for each of the five
    // shader methods.
    EXPECT_EQ(createdBefore + 5, registry.created.size());
    for (const CRenderView* view : layout.Views()) {
        EXPECT_EQ(64, view->ImageWidth());
        EXPECT_EQ(32, view->ImageHeight());
    }
}

TEST_F(ViewLayoutTest, NewPictureGetsNearestMagnificationUnlessTheMethodIsLinear) {
    // Removes what the setup and earlier switches recorded, so that only the filter calls made by
    // loading a picture are judged.
    textureFilters.clear();
    layout.OnPictureLoaded(10, 10);
    EXPECT_TRUE(textureFilters.empty()) << "linear filtering keeps the new texture's filter";
    layout.OnInterpolationType(1008);  // All In One counts as type 0
    textureFilters.clear();
    layout.OnPictureLoaded(20, 10);
    // Exactly one call is expected, although seven tiles share the new texture.
    EXPECT_EQ((std::vector<GLint>{GL_NEAREST}), textureFilters);
    EXPECT_EQ(20, layout.Views()[3]->ImageWidth());
}

TEST_F(ViewLayoutTest, ShuttingDownDeletesTilesThenTheCurrentProgram) {
    layout.OnInterpolationType(1006);
    ASSERT_EQ(1u, registry.alive.size());
    // The tiles go first because they still point at the current program. It survives them and is
    // deleted by the separate call, so both calls are needed and in this order.
    layout.DeleteViews();
    EXPECT_EQ(1u, registry.alive.size()) << "a tile must not delete a program it does not own";
    layout.DeleteCurrentShader();
    EXPECT_TRUE(registry.alive.empty());
}

}  // namespace

namespace {

// The prefilter reaches every view the layout builds, now and after a change of method, layout
// or picture: here, without a context, the two OpenGL methods' mipmapped minification (the
// shader views' widened kernels need the driver and are tested on it).
TEST_F(ViewLayoutTest, ThePrefilterReachesEveryViewAndSurvivesRebuilds) {
    EXPECT_FALSE(layout.Prefilter());
    EXPECT_EQ(GL_LINEAR, layout.Views()[0]->MinFilter());
    // Switching it on changes the view that already exists, without waiting for the next change of
    // method.
    layout.SetPrefilter(true);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, layout.Views()[0]->MinFilter());
    layout.OnInterpolationType(1001);
    EXPECT_EQ(GL_NEAREST_MIPMAP_NEAREST, layout.Views()[0]->MinFilter());
    layout.OnInterpolationType(1007);
    // A shader method keeps plain linear minification even with the prefilter on, since mipmaps
    // serve only the two OpenGL methods here.
    EXPECT_EQ(GL_LINEAR, layout.Views()[0]->MinFilter());
    EXPECT_EQ(nullptr, layout.Views()[0]->Prefilter()) << "no widened kernel without a driver";
    layout.OnInterpolationType(1008);
    ASSERT_EQ(7u, layout.Views().size());
    EXPECT_EQ(GL_NEAREST_MIPMAP_NEAREST, layout.Views()[0]->MinFilter());
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, layout.Views()[1]->MinFilter());
    // Loading a picture rebuilds the tiles, so the setting must be held by the layout and not just
    // by the views it was first applied to.
    layout.OnPictureLoaded(640, 480);
    ASSERT_EQ(7u, layout.Views().size());
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, layout.Views()[1]->MinFilter());
    layout.SetPrefilter(false);
    // Off means GL_LINEAR for every tile, including the nearest one: the magnification filter
    // differs between methods, the plain minification filter does not.
    for (const CRenderView* view : layout.Views()) {
        EXPECT_EQ(GL_LINEAR, view->MinFilter());
    }
    // A view built after switching off must not bring the mipmaps back.
    layout.OnInterpolationType(1002);
    EXPECT_EQ(GL_LINEAR, layout.Views()[0]->MinFilter());
}

}  // namespace
