#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "support/GLTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "engine/text/TextRasterizer.h"

#include "ShapingReference.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// The installed bold sans-serif, as fontconfig names it.
std::string boldSans()
{
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

bool isBold(FT_Face face) { return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

// Lowest and highest ink of a glyph placed as laid out, pixels up from the baseline.
std::pair<float, float> inkRows(const TextLayout& layout, const TextGlyph& glyph)
{
    FT_Set_Char_Size(glyph.face, 0, FT_F26Dot6(std::lround(layout.fontSize * 64.f)), 72, 72);
    EXPECT_EQ(FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&glyph.face->glyph->outline, &box);
    return {glyph.y + float(box.yMin) / 64.f, glyph.y + float(box.yMax) / 64.f};
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FontLibrary::systemSansPath().empty()) GTEST_SKIP() << "no system sans-serif font (run scripts/setup.sh)";
        Director::getInstance()->resetForTests();
    }
    void TearDown() override { Director::getInstance()->resetForTests(); }
};

} // namespace

TEST_F(LabelTest, FontNamesResolveThroughTheSearchPathOrToTheSystemSans)
{
    zxtest::ResourceFolder folder;
    std::filesystem::copy_file(FontLibrary::systemSansPath(), folder.file("custom.ttf"));

    Label* fromResources = Label::createWithTTF("Hi", "custom.ttf", 40);
    ASSERT_NE(fromResources, nullptr);
    EXPECT_EQ(std::filesystem::path(fromResources->getFontPath()).filename(), "custom.ttf");
    for (const char* systemName : {"Helvetica", "Arial"}) {
        Label* label = Label::createWithTTF("Hi", systemName, 40);
        ASSERT_NE(label, nullptr) << systemName;
        EXPECT_EQ(label->getFontPath(), FontLibrary::systemSansPath()) << systemName;
    }
    // A font file that is not there still gives readable text.
    Label* missing = Label::createWithTTF("Hi", "nothing-here.ttf", 40);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getFontPath(), FontLibrary::systemSansPath());

    // A file that is no font makes no label.
    zxtest::writeFile(folder.file("broken.ttf"), std::string("not a font"));
    EXPECT_EQ(Label::createWithTTF("Hi", "broken.ttf", 40), nullptr);
}

TEST_F(LabelTest, ChangingTextSizeOrAreaLaysTheLabelOutAgain)
{
    Label* label = Label::createWithTTF("ab", "Arial", 40);
    ASSERT_NE(label, nullptr);
    const Size small = label->getContentSize();
    EXPECT_GT(small.width, 0.f);
    EXPECT_GT(small.height, 0.f);

    label->setString("abababab");
    EXPECT_GT(label->getContentSize().width, small.width * 3.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, small.height);

    label->setString("ab");
    label->setFontSize(80);
    EXPECT_NEAR(label->getContentSize().height, small.height * 2.f, 3.f);
    EXPECT_NEAR(label->getContentSize().width, small.width * 2.f, 3.f);

    // In a text area the width is the area's and the height follows the wrapped lines.
    label->setFontSize(40);
    label->setString("one two three four five six");
    label->setDimensions(250, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 250.f);
    EXPECT_GE(label->getLineCount(), 3);
    EXPECT_NEAR(label->getContentSize().height, small.height * float(label->getLineCount()), 4.f);

    // Alignment moves the text inside the box, not the box.
    const Size wrapped = label->getContentSize();
    label->setHorizontalAlignment(TextHAlign::Right);
    label->setVerticalAlignment(TextVAlign::Bottom);
    EXPECT_EQ(label->getContentSize(), wrapped);

    // An outline widens the box by its width on each side.
    label->setDimensions(0, 0);
    label->setString("ab");
    label->enableOutline(Color4B(0, 0, 0, 255), 5);
    EXPECT_NEAR(label->getContentSize().width, small.width + 10.f, 1.f);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
}

TEST_F(LabelTest, StrokeShowsItsColourAtTheEdgeAndTheShadowBesideIt)
{
    ZX_REQUIRE_GL(gl, 256, 256);
    Director* director = Director::getInstance();
    director->setFrameSize(gl->frameSize());
    director->setDesignHeight(256);  // one design unit per pixel
    Renderer renderer(true);
    director->setRenderer(&renderer);
    director->setClearColor(Color4F{0.f, 0.f, 0.f, 1.f});

    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("I", "Arial", 150);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(255, 0, 0, 255), 6);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(30, -30), 0);
    label->setPosition(Vec2(100, 140));
    scene->addChild(label);
    director->runWithScene(scene);
    gl->bindFramebuffer();
    director->mainLoop(1.f / 60.f);
    director->setRenderer(nullptr);

    // Along the row through the middle of the stem: red where it starts, white in the middle.
    const int y = 140;
    int first = -1, last = -1;
    for (int x = 0; x < 256; ++x) {
        Color4B c = gl->pixelAt(x, y);
        if (c.r > 200 || c.g > 200) {
            if (first < 0) first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "nothing drawn";
    Color4B edge = gl->pixelAt(first + 1, y);
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.g, 80);
    EXPECT_LT(edge.b, 80);
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt((first + last) / 2, y), Color4B(255, 255, 255, 255), 20));

    // The shadow: blue 30 units right of and 30 below the stroke's right edge region.
    Color4B shadow = gl->pixelAt(last + 20, y - 30);
    EXPECT_GT(shadow.b, 200);
    EXPECT_LT(shadow.r, 60);
    // Left of the glyph nothing is drawn.
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(first - 10, y), Color4B(0, 0, 0, 255), 5));
}

TEST_F(LabelTest, ThaiIsShapedAsHarfBuzzShapesItInAThaiFaceOfTheLabelsWeight)
{
    const std::string bold = boldSans();
    ASSERT_FALSE(bold.empty());
    // Stacked marks (a tone over an upper vowel, sara am split around a tone), a tone the font moves aside for
    // a tall letter, and marks above and below in one word.
    const char* const words[] = {"ที่", "น้ำ", "กั้น", "ป่า", "ผู้ใหญ่", "สวัสดีครับ"};
    for (const std::string& font : {std::string("Arial"), bold}) {
        for (const char* word : words) {
            SCOPED_TRACE(font + " " + word);
            Label* label = Label::createWithTTF(word, font, 50);
            ASSERT_NE(label, nullptr);
            const TextLayout& layout = label->getTextLayout();
            ASSERT_EQ(layout.lines.size(), 1u);
            ASSERT_FALSE(layout.glyphs.empty());
            EXPECT_EQ(layout.missingGlyphs, 0) << "install a Thai font (fonts-tlwg-loma-ttf)";
            FT_Face thai = layout.glyphs.front().face;
            ASSERT_NE(thai, layout.primary) << "the Latin font has no Thai; a fallback face draws it";
            for (const TextGlyph& g : layout.glyphs) EXPECT_EQ(g.face, thai) << "one word, one face";
            EXPECT_EQ(isBold(thai), isBold(layout.primary)) << FontLibrary::getInstance()->pathOf(thai);

            const auto reference = zxtest::harfBuzzShape(FontLibrary::getInstance()->pathOf(thai), layout.fontSize, word);
            EXPECT_TRUE(zxtest::sameGlyphs(layout, 0, reference));
            float width = 0.f;
            for (const auto& r : reference) width += r.advance;
            EXPECT_NEAR(layout.lines[0].width, width, 1.f / 64.f);
        }
    }
    // The tone mark of "ที่" sits wholly above the upper vowel it shares the letter with.
    Label* stacked = Label::createWithTTF("ที่", "Arial", 50);
    const TextLayout& layout = stacked->getTextLayout();
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_GE(inkRows(layout, layout.glyphs[2]).first, inkRows(layout, layout.glyphs[1]).second);
    EXPECT_GT(inkRows(layout, layout.glyphs[1]).first, inkRows(layout, layout.glyphs[0]).second - 1.f);
}

TEST_F(LabelTest, ColoursAlignmentAndDrawingNeverShapeAgain)
{
    ZX_REQUIRE_GL(gl, 128, 128);
    Director* director = Director::getInstance();
    director->setFrameSize(gl->frameSize());
    director->setDesignHeight(128);
    Renderer renderer(true);
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("ภาษาไทย AV", "Arial", 20, Size(100, 0));
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    director->runWithScene(scene);
    gl->bindFramebuffer();

    const unsigned long shaped = TextRasterizer::layoutCount();
    for (int frame = 0; frame < 3; ++frame) director->mainLoop(1.f / 60.f);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setHorizontalAlignment(TextHAlign::Center);
    label->setVerticalAlignment(TextVAlign::Bottom);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 1);
    label->setString("ภาษาไทย AV");
    director->mainLoop(1.f / 60.f);
    EXPECT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(TextRasterizer::layoutCount(), shaped);

    // What changes the glyphs or the lines shapes once more.
    label->setString("ไทย");
    EXPECT_EQ(TextRasterizer::layoutCount(), shaped + 1);
    label->setDimensions(50, 0);
    label->setFontSize(24);
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(TextRasterizer::layoutCount(), shaped + 4);
    director->mainLoop(1.f / 60.f);
    EXPECT_EQ(TextRasterizer::layoutCount(), shaped + 4);
    director->setRenderer(nullptr);
}

// Labels draw from shared atlas pages: neighbours share one draw call, each shows exactly its own picture, and
// a label whose text changes gives its slot back for the next picture.
TEST(LabelAtlas, LabelsShareADrawCallAndLookAsFromTheirOwnTexture)
{
    ZX_REQUIRE_GL(gl, 256, 128);
    Director* director = Director::getInstance();
    director->setFrameSize(gl->frameSize());
    director->setDesignHeight(128);
    const Rect design(director->getVisibleOrigin(), director->getVisibleSize());
    Renderer renderer(true);
    gl->bindFramebuffer();

    RefPtr<Node> root = Node::create();
    const char* texts[] = {"Ag", "Wy", "Q!"};
    std::vector<Label*> labels;
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::createWithTTF(texts[i], "Arial", 28);
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(255, 200, 40, 255));
        label->enableOutline(Color4B(20, 40, 200, 255), 2);
        label->setPosition(Vec2(40.f + 80.f * float(i), 64.f));
        root->addChild(label);
        labels.push_back(label);
    }
    renderer.beginFrame(gl->frameSize(), design);
    root->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 1);
    const std::vector<unsigned char> atlas = gl->readPixels();
    EXPECT_EQ(labels[0]->getTexture(), labels[2]->getTexture());

    // The same pictures, each from a texture of its own, at the same corners.
    std::vector<RefPtr<Texture2D>> own;
    renderer.beginFrame(gl->frameSize(), design);
    for (Label* label : labels) {
        const TextImage& image = label->renderImage();
        own.push_back(Texture2D::createWithPixels(image.rgba.data(), image.width, image.height));
        const Vec2 o(-image.contentOrigin.x, -image.contentOrigin.y);
        const float w = float(image.width), h = float(image.height);
        const Color4B white(255, 255, 255, 255);
        Quad q;
        q.bl = {label->convertToWorldSpace(o), white, Vec2(0, 1)};
        q.br = {label->convertToWorldSpace(Vec2(o.x + w, o.y)), white, Vec2(1, 1)};
        q.tr = {label->convertToWorldSpace(Vec2(o.x + w, o.y + h)), white, Vec2(1, 0)};
        q.tl = {label->convertToWorldSpace(Vec2(o.x, o.y + h)), white, Vec2(0, 0)};
        renderer.addQuad(own.back().get(), nullptr, BlendFunc::alphaPremultiplied(), q);
    }
    renderer.endFrame();
    const std::vector<unsigned char> separate = gl->readPixels();
    ASSERT_EQ(atlas.size(), separate.size());
    int lit = 0, differing = 0;
    for (size_t i = 0; i < atlas.size(); ++i) {
        if (separate[i] > 16) ++lit;
        if (std::abs(int(atlas[i]) - int(separate[i])) > 2) ++differing;
    }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(differing, 0);

    // Text that keeps changing reuses freed slots instead of filling pages.
    for (int frame = 0; frame < 200; ++frame) {
        labels[1]->setString("n" + std::to_string(frame));
        renderer.beginFrame(gl->frameSize(), design);
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
    }
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(LabelAtlas::instance().pageCount(), 1);

    // A picture larger than a page has a texture of its own; one past the last label lets the page go.
    Label* big = Label::createWithTTF("W", "Arial", 1400);
    ASSERT_NE(big, nullptr);
    Texture2D* bigTexture = big->getTexture();
    ASSERT_NE(bigTexture, nullptr);
    EXPECT_EQ(bigTexture->getPixelsWide(), big->renderImage().width);
    root = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(LabelAtlas::instance().pageCount(), 0);
}

// A label that still holds a slot of a context that has gone gives it back without touching the new
// context's pages, even when a new page has taken the old page's address (the allocator may hand it out
// again): the new picture's slot stays its own.
TEST(LabelAtlas, ASlotOfAContextThatWentLeavesTheNewPagesAlone)
{
    std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    LabelAtlas& atlas = LabelAtlas::instance();
    LabelAtlas::Slot old;
    {
        ZX_REQUIRE_GL(gone, 64, 64);
        old = atlas.place(pixels.data(), 8, 8);
        ASSERT_NE(old.page, nullptr);
    }
    ZX_REQUIRE_GL(gl, 64, 64);
    Renderer renderer(true);
    LabelAtlas::Slot current = atlas.place(pixels.data(), 8, 8);
    ASSERT_NE(current.page, nullptr);
    EXPECT_FALSE(LabelAtlas::valid(old));
    old.page = current.page;  // the new page at the old one's address
    old.shelf = current.shelf;
    old.index = current.index;
    const int pages = atlas.pageCount();
    atlas.release(old);
    EXPECT_EQ(old.page, nullptr);
    // The current picture keeps its page, and a frame later (when a freed place may be taken again) its
    // place is still its own.
    ASSERT_EQ(atlas.pageCount(), pages);
    renderer.beginFrame(Size(64, 64), Rect(0, 0, 64, 64));
    renderer.endFrame();
    LabelAtlas::Slot next = atlas.place(pixels.data(), 8, 8);
    EXPECT_FALSE(next.page == current.page && next.x == current.x && next.y == current.y);
    atlas.release(next);
    atlas.release(current);
    EXPECT_EQ(atlas.pageCount(), 0);
}
