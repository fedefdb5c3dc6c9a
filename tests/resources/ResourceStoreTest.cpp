/*
 * Checks ResourceStore against a live GL context from GlTest. Pictures are written as PNG or BMP
 * into a TempDir, added by name and looked up with findResource. Their textures are read back with
 * glGetTexImage to check orientation, alpha, colour key and the transparent margin of the
 * power-of-two texture. Buffers, references, filters and wrap modes are checked through the
 * records and GL's texture queries. Each store reports through a ReportLine that appends to a
 * ReportedLines, which tests drain with take() so a check sees only the lines since the last take.
 * A decoder handed in with decodePicturesWith takes the place of file decoding for that store.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "resources/ResourceStore.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using testimages::Picture;
using testimages::Pixel;

namespace {

// Texels as glGetTexImage returns them: row 0 is the bottom row of the texture, so at(x, y) counts
// y upward, and it checks no bounds.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<Pixel> texels;  // rows from the bottom

    Pixel at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

// Reads a level-0 parameter of whatever texture is bound to GL_TEXTURE_2D, so callers bind first.
GLint boundTextureLevel(GLenum parameter)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

// Like boundTextureLevel, but for the bound texture's own parameters such as filters and wrap.
GLint boundTextureParameter(GLenum parameter)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

void expectTextureSize(GLuint texture, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(boundTextureLevel(GL_TEXTURE_WIDTH), width);
    EXPECT_EQ(boundTextureLevel(GL_TEXTURE_HEIGHT), height);
}

// Binds the texture and copies level 0 out as RGBA bytes into width × height Pixels; a pack
// alignment of 1 keeps GL from padding the rows.
TextureImage readTexture(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    TextureImage image;
    image.width = boundTextureLevel(GL_TEXTURE_WIDTH);
    image.height = boundTextureLevel(GL_TEXTURE_HEIGHT);
    image.texels.resize(static_cast<size_t>(image.width) * image.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.texels.data());
    return image;
}

void expectPixel(Pixel actual, Pixel expected, const std::string& where)
{
    EXPECT_EQ(actual.r, expected.r) << where;
    EXPECT_EQ(actual.g, expected.g) << where;
    EXPECT_EQ(actual.b, expected.b) << where;
    EXPECT_EQ(actual.a, expected.a) << where;
}

// s0 and t0 are always expected to be 0, so every record checked here starts at the texture's
// corner, and s1 and t1 give how far into it the content reaches.
void expectRecord(const TextureRecord& record, float s1, float t1, int width, int height, bool fromImage,
                  int textureWidth, int textureHeight)
{
    EXPECT_EQ(record.s0, 0.0f);
    EXPECT_EQ(record.t0, 0.0f);
    EXPECT_EQ(record.s1, s1);
    EXPECT_EQ(record.t1, t1);
    EXPECT_EQ(record.width, width);
    EXPECT_EQ(record.height, height);
    EXPECT_EQ(record.fromImage, fromImage);
    EXPECT_EQ(record.textureWidth, textureWidth);
    EXPECT_EQ(record.textureHeight, textureHeight);
}

// What findResource gives for a name it does not know, and what a reference to such a name copies.
bool isAllZero(const TextureRecord& record)
{
    return record.texture == 0 && record.s0 == 0 && record.t0 == 0 && record.s1 == 0 && record.t1 == 0 &&
           record.width == 0 && record.height == 0 && !record.fromImage && record.textureWidth == 0 &&
           record.textureHeight == 0;
}

// The exact line, newline included, that findResource reports for a name it does not know.
std::string undeclaredLine(const std::string& name)
{
    return "Image '" + name + "' not declared in Resources block\n";
}

// The lines a store reports, each ended by a line end.
class ReportedLines {
public:
    // The returned function captures this, so a ReportedLines must outlive every store given its
    // sink.
    ResourceStore::ReportLine sink()
    {
        return [this](const std::string& line) { text += line + "\n"; };
    }
    // What was reported since the last take.
    std::string take() { return std::exchange(text, std::string()); }

private:
    std::string text;
};

class ResourceStoreTest : public GlTest {
protected:
    TempDir dir;
    ReportedLines reported;
    // Declared after reported, so it is built after it and destroyed before it, while the sink it
    // holds still points at a live object.
    ResourceStore store{reported.sink()};

    std::string file(const std::string& name) const { return dir.path() + "/" + name; }

    // Writes the picture as name.png, adds it under the same name and returns its record; a failed
    // write or add fails the test but still returns the lookup.
    TextureRecord loadPng(const std::string& name, const Picture& picture, int filter = GL_LINEAR, int wrap = GL_CLAMP)
    {
        EXPECT_TRUE(testimages::writePng(file(name + ".png"), picture));
        EXPECT_TRUE(store.addImage(name, file(name + ".png"), filter, wrap));
        return store.findResource(name);
    }
};

}  // namespace

TEST(NextPowerOfTwo, DoublesFromOneUntilNotBelow)
{
    // Values of 1 or less give 1, and anything above 1 << 30 also gives 1 << 30, the largest power
    // of two below INT_MAX.
    const int cases[][2] = {{INT_MIN, 1},
                            {-5, 1},
                            {0, 1},
                            {1, 1},
                            {2, 2},
                            {3, 4},
                            {4, 4},
                            {600, 1024},
                            {800, 1024},
                            {1025, 2048},
                            {1 << 30, 1 << 30},
                            {(1 << 30) + 1, 1 << 30},
                            {INT_MAX, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << "n = " << c[0];
}

TEST_F(ResourceStoreTest, ImageRecordsDescribeThePictureInAPowerOfTwoTexture)
{
    struct Case {
        int width, height;
        float s1, t1;
        int textureWidth, textureHeight;
    };
    // The texture takes each side's next power of two, and s1 and t1 give the picture's share of
    // it. 640 × 480 goes into 1024 × 512, giving 640 / 1024 = 0.625 and 480 / 512 = 0.9375; 3 × 5
    // goes into 4 × 8, giving 0.75 and 0.625.
    const Case cases[] = {{256, 256, 1.0f, 1.0f, 256, 256},       {640, 480, 0.625f, 0.9375f, 1024, 512},
                          {320, 200, 0.625f, 0.78125f, 512, 256}, {1, 1, 1.0f, 1.0f, 1, 1},
                          {4000, 1, 0.9765625f, 1.0f, 4096, 1},   {3, 5, 0.75f, 0.625f, 4, 8}};
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(c.width) + "x" + std::to_string(c.height);
        const TextureRecord record = loadPng(name, testimages::solidPicture(c.width, c.height, {9, 9, 9, 255}));
        SCOPED_TRACE(name);
        EXPECT_NE(record.texture, 0u);
        // For an image the record's width and height are the texture's, not the picture's, so both
        // pairs are passed the texture size.
        expectRecord(record, c.s1, c.t1, c.textureWidth, c.textureHeight, true, c.textureWidth, c.textureHeight);
        expectTextureSize(record.texture, c.textureWidth, c.textureHeight);
    }
}

TEST_F(ResourceStoreTest, PictureIsStoredUpsideDownWithAlphaAndTransparentMargin)
{
    Picture picture = testimages::solidPicture(3, 3, {10, 20, 30, 255});
    picture.at(0, 0) = {255, 0, 0, 255};     // top-left
    picture.at(2, 0) = {0, 255, 0, 128};     // top-right, half transparent
    picture.at(0, 2) = {0, 0, 255, 0};       // bottom-left, transparent
    picture.at(2, 2) = {255, 255, 255, 64};  // bottom-right
    // A 3 × 3 picture fills a 4 × 4 texture. Because rows run from the bottom, the picture's top
    // row y = 0 lands in texel row 2 and its bottom row in texel row 0.
    const TextureImage texture = readTexture(loadPng("corners", picture).texture);
    ASSERT_EQ(texture.width, 4);
    ASSERT_EQ(texture.height, 4);
    expectPixel(texture.at(0, 2), {255, 0, 0, 255}, "top-left in row h-1");
    expectPixel(texture.at(2, 2), {0, 255, 0, 128}, "top-right in row h-1");
    expectPixel(texture.at(0, 0), {0, 0, 255, 0}, "bottom-left in row 0");
    expectPixel(texture.at(2, 0), {255, 255, 255, 64}, "bottom-right in row 0");
    expectPixel(texture.at(1, 1), {10, 20, 30, 255}, "centre");
    // Column 3 and row 3 lie outside the picture and must stay transparent black.
    for (int i = 0; i < 4; ++i) {
        expectPixel(texture.at(3, i), {0, 0, 0, 0}, "right margin");
        expectPixel(texture.at(i, 3), {0, 0, 0, 0}, "top margin");
    }
}

TEST_F(ResourceStoreTest, ColourKeyedPixelsBecomeTransparentBlack)
{
    const std::vector<Pixel> palette = {{255, 0, 255, 255}, {200, 100, 50, 255}};
    // Of the two pixels, drawn with palette entries 0 and 1, the first is expected as transparent
    // black, with colour and alpha all 0, and the second unchanged.
    ASSERT_TRUE(testimages::writeKeyedPng(file("keyed.png"), 2, 1, palette, {0, 1}));
    ASSERT_TRUE(store.addImage("keyed", file("keyed.png"), GL_NEAREST, GL_CLAMP));
    const TextureImage texture = readTexture(store.findResource("keyed").texture);
    expectPixel(texture.at(0, 0), {0, 0, 0, 0}, "keyed pixel");
    expectPixel(texture.at(1, 0), {200, 100, 50, 255}, "opaque pixel");
}

TEST_F(ResourceStoreTest, BmpPictureLoadsOpaqueAndUpright)
{
    // A BMP carries no alpha, so every picture texel is opaque. The 480 rows put the picture's top
    // at texel row 479, and column 640 is the first column of the margin.
    ASSERT_TRUE(testimages::writeBmp(file("quad.bmp"), testimages::quadrantPicture(640, 480)));
    ASSERT_TRUE(store.addImage("quad", file("quad.bmp"), GL_LINEAR, GL_CLAMP));
    const TextureRecord record = store.findResource("quad");
    expectRecord(record, 0.625f, 0.9375f, 1024, 512, true, 1024, 512);
    const TextureImage texture = readTexture(record.texture);
    expectPixel(texture.at(0, 479), {255, 0, 0, 255}, "top-left");
    expectPixel(texture.at(639, 479), {0, 255, 0, 255}, "top-right");
    expectPixel(texture.at(0, 0), {0, 0, 255, 255}, "bottom-left");
    expectPixel(texture.at(639, 0), {255, 255, 255, 255}, "bottom-right");
    expectPixel(texture.at(640, 0), {0, 0, 0, 0}, "margin");
}

TEST_F(ResourceStoreTest, SwitchesSetFilterAndWrapInBothDirections)
{
    // Each case adds the same file under its own name, along with a 16 × 16 buffer. It checks that
    // the filter is set for both magnification and minification, and the wrap for both S and T.
    const int cases[][2] = {{GL_LINEAR, GL_CLAMP}, {GL_NEAREST, GL_REPEAT}, {GL_NEAREST, GL_CLAMP}};
    const Picture picture = testimages::solidPicture(2, 2, {1, 2, 3, 255});
    ASSERT_TRUE(testimages::writePng(file("small.png"), picture));
    for (const auto& c : cases) {
        const std::string name = "small" + std::to_string(c[0]) + "-" + std::to_string(c[1]);
        ASSERT_TRUE(store.addImage(name, file("small.png"), c[0], c[1]));
        ASSERT_TRUE(store.addBuffer(name + "buffer", 16, 16, 4, c[0], c[1]));
        for (const std::string& entry : {name, name + "buffer"}) {
            glBindTexture(GL_TEXTURE_2D, store.findResource(entry).texture);
            EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MAG_FILTER), c[0]) << entry;
            EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MIN_FILTER), c[0]) << entry;
            EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_S), c[1]) << entry;
            EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_T), c[1]) << entry;
        }
    }
}

TEST_F(ResourceStoreTest, UnloadableImagesAreReportedAndAddNothing)
{
    dir.write("garbage.png", "this is not a picture at all");
    dir.write("truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    // A palette picture cut off four bytes into its transparency chunk: the
    // decoder used to read that chunk again and again for ever.
    std::string cut("\x89PNG\r\n\x1a\n", 8);
    testimages::detail::putChunk(cut, "IHDR", testimages::detail::header(4, 4, 3));
    testimages::detail::putChunk(cut, "PLTE", std::string("\xff\0\0\0\xff\0", 6));
    dir.write("cut-in-a-chunk.png", cut + std::string("\0\0\0\x01tRNS", 8));
    // 1536 x 60160 pixels of 191 bits in 38 bytes: SDL's size of the pixels
    // overflows to a negative count, which no allocator can give.
    const unsigned char huge[] = {'B',  'M',  0x5e, 0x27, 0,    0, 0,    0, 0,    0,    0,    0x36, 0,
                                  0,    0,    0x28, 0,    0,    0, 0x06, 0, 0,    0,    0xeb, 0,    0,
                                  0x3b, 0x01, 0xbf, 0,    0x06, 0, 0,    0, 0x01, 0xc0, 0,    0};
    dir.write("larger-than-memory.bmp", std::string(reinterpret_cast<const char*>(huge), sizeof huge));
    // A picture of one bit a pixel whose rows hold no bytes and whose colours
    // have no palette, as SDL decodes these 40 bytes: a blit of it crashed.
    const unsigned char noRows[] = {0x42, 0x4d, 0x5e, 0x00, 0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x37, 0x04, 0x00, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0xf9, 0x06, 0x00, 0x00, 0x00, 0x3b,
                                    0x01, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x31, 0x01, 0xc0, 0x06, 0x00, 0x00};
    dir.write("rows-of-nothing.bmp", std::string(reinterpret_cast<const char*>(noRows), sizeof noRows));
    // A missing file and five that cannot be decoded; each must fail with exactly one report and
    // leave nothing in the store.
    for (const std::string& path :
         {file("missing.png"), file("garbage.png"), file("truncated.png"), file("cut-in-a-chunk.png"),
          file("larger-than-memory.bmp"), file("rows-of-nothing.bmp")}) {
        EXPECT_FALSE(store.addImage("broken", path, GL_LINEAR, GL_CLAMP));
        // Taken after every attempt, so each iteration sees only its own report.
        const std::string errors = reported.take();
        // rfind(prefix, 0) == 0 tests that the text starts with the prefix.
        EXPECT_EQ(errors.rfind("Unable to load an image: ", 0), 0u) << errors;
        // The only newline must be the last character. An empty text would pass this check, with
        // npos on both sides, but the prefix check above already rules that out.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
    }
    EXPECT_EQ(store.count(), 0);
}

TEST_F(ResourceStoreTest, VeryWidePicturesNeverOverrunTheUpload)
{
    struct Case {
        int width;
        const char* diagnostic;  // null: loads
        uint32_t entries;
    };
    // 10000 fits a decoded surface but its 16384-wide texture row does not fit
    // one; 20000 is refused by SDL_image itself.
    const Case cases[] = {
        {8000, nullptr, 1}, {10000, "Texture too large: wide (16384 x 1)", 1}, {20000, "Unable to load an image: ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A fresh store for each width, so count() gives only that width's entries: a texture too
        // large still leaves one entry, while a picture that cannot be decoded leaves none.
        ResourceStore wideStore(reported.sink());
        ASSERT_TRUE(testimages::writePng(file("wide.png"), testimages::solidPicture(c.width, 1, {7, 8, 9, 255})));
        EXPECT_EQ(wideStore.addImage("wide", file("wide.png"), GL_LINEAR, GL_CLAMP), c.diagnostic == nullptr);
        const std::string errors = reported.take();
        if (!c.diagnostic) {
            EXPECT_EQ(errors, "");
            // A blue of 9 in the last texel shows the whole 8000-texel row was uploaded, not just
            // its start.
            EXPECT_EQ(readTexture(wideStore.findResource("wide").texture).at(c.width - 1, 0).b, 9);
        } else {
            EXPECT_EQ(errors.rfind(c.diagnostic, 0), 0u) << errors;
        }
        EXPECT_EQ(static_cast<uint32_t>(wideStore.count()), c.entries);
    }
}

TEST_F(ResourceStoreTest, LookupIsExactAndFindsTheFirstDeclaration)
{
    // The second "logo" is added with no report, but lookup keeps the first: its texture, and its
    // width of 4 rather than 8.
    const TextureRecord first = loadPng("logo", testimages::solidPicture(4, 4, {1, 1, 1, 255}));
    loadPng("logo", testimages::solidPicture(8, 8, {2, 2, 2, 255}));
    EXPECT_EQ(store.findResource("logo").texture, first.texture);
    EXPECT_EQ(store.findResource("logo").textureWidth, 4);
    // Names that differ by case, by a trailing space or by a missing letter, and the empty name,
    // each give an all-zero record and the undeclared-name line.
    for (const char* other : {"Logo", "logo ", "log", ""}) {
        EXPECT_TRUE(isAllZero(store.findResource(other)));
        EXPECT_EQ(reported.take(), undeclaredLine(other));
    }
}

TEST_F(ResourceStoreTest, BuffersAreSquareTexturesWithDeclaredSizeInTheRecord)
{
    struct Case {
        int width, height;
        float s1, t1;
        int textureWidth, textureHeight, side;
    };
    // A buffer's record keeps its declared size and each side's own power of two, while the
    // texture itself is square on the larger side. 800 × 600 gets a 1024 × 1024 texture; 320 × 200
    // gets a 512 × 512 one whose record says 512 × 256, so t1 is 200 / 256 = 0.78125.
    const Case cases[] = {{800, 600, 0.78125f, 0.5859375f, 1024, 1024, 1024},
                          {256, 256, 1.0f, 1.0f, 256, 256, 256},
                          {320, 200, 0.625f, 0.78125f, 512, 256, 512},
                          {512, 128, 1.0f, 1.0f, 512, 128, 512}};
    for (const Case& c : cases) {
        const std::string name = "b" + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        EXPECT_TRUE(store.addBuffer(name, c.width, c.height, 4, GL_LINEAR, GL_CLAMP));
        const TextureRecord record = store.findResource(name);
        EXPECT_NE(record.texture, 0u);
        expectRecord(record, c.s1, c.t1, c.width, c.height, false, c.textureWidth, c.textureHeight);
        expectTextureSize(record.texture, c.side, c.side);
    }
}

TEST_F(ResourceStoreTest, BufferComponentsChooseTheTextureFormat)
{
    // One component gives an alpha-only texture, 3 and 4 give RGB and RGBA, and any other count,
    // such as 2 or 0, gives RGB.
    const int cases[][2] = {{1, GL_ALPHA}, {3, GL_RGB}, {4, GL_RGBA}, {2, GL_RGB}, {0, GL_RGB}};
    for (const auto& c : cases) {
        const std::string name = "c" + std::to_string(c[0]);
        ASSERT_TRUE(store.addBuffer(name, 8, 8, c[0], GL_NEAREST, GL_CLAMP));
        glBindTexture(GL_TEXTURE_2D, store.findResource(name).texture);
        GLint red = 0, alpha = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &red);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
        // The formats are told apart by which channel sizes GL reports as non-zero.
        EXPECT_EQ(red > 0, c[1] != GL_ALPHA) << "components " << c[0];
        EXPECT_EQ(alpha > 0, c[1] != GL_RGB) << "components " << c[0];
    }
}

TEST_F(ResourceStoreTest, DegenerateBufferSizesDoNotBreakTheStore)
{
    // A 0 × 0 buffer still gets a 1 × 1 texture, with s1 and t1 at 0 / 1 = 0; negative sizes also
    // give 1, as in nextPowerOfTwo.
    EXPECT_TRUE(store.addBuffer("zero", 0, 0, 4, GL_LINEAR, GL_CLAMP));
    expectRecord(store.findResource("zero"), 0.0f, 0.0f, 0, 0, false, 1, 1);
    EXPECT_TRUE(store.addBuffer("negative", -5, -7, 4, GL_LINEAR, GL_CLAMP));
    EXPECT_EQ(store.findResource("negative").textureWidth, 1);
    // Widths whose texture cannot be made fail with a "Texture too large" line naming the buffer,
    // and leave no record under that name.
    for (const int huge : {100000, INT_MAX}) {
        EXPECT_FALSE(store.addBuffer("huge", huge, 600, 4, GL_LINEAR, GL_CLAMP));
        EXPECT_EQ(reported.take().rfind("Texture too large: huge", 0), 0u);
    }
    EXPECT_TRUE(isAllZero(store.findResource("huge")));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ResourceStoreTest, ReferencesCopyTheRecordFoundAtDeclaration)
{
    // A reference to a name not yet declared still succeeds. It reports the undeclared line and
    // copies an all-zero record, which declaring the name later does not change.
    EXPECT_TRUE(store.addReference("early", "screen"));
    EXPECT_EQ(reported.take(), undeclaredLine("screen"));
    ASSERT_TRUE(store.addBuffer("screen", 320, 200, 4, GL_LINEAR, GL_CLAMP));
    // References copy the record found when they are added, so a reference to a reference gets the
    // same texture and fields.
    EXPECT_TRUE(store.addReference("alias", "screen"));
    EXPECT_TRUE(store.addReference("aliasOfAlias", "alias"));
    const TextureRecord screen = store.findResource("screen");
    for (const char* name : {"alias", "aliasOfAlias"}) {
        const TextureRecord copy = store.findResource(name);
        EXPECT_EQ(copy.texture, screen.texture);
        expectRecord(copy, screen.s1, screen.t1, screen.width, screen.height, false, screen.textureWidth,
                     screen.textureHeight);
    }
    EXPECT_TRUE(isAllZero(store.findResource("early")));
    // early, screen and both aliases: references count as entries.
    EXPECT_EQ(store.count(), 4);
}

TEST_F(ResourceStoreTest, DestroyedStoreDeletesTheTexturesItCreated)
{
    // Made by the fixture's store, which outlives the inner one, so its texture must survive.
    const TextureRecord kept = loadPng("kept", testimages::solidPicture(2, 2, {5, 5, 5, 255}));
    ASSERT_TRUE(testimages::writePng(file("small.png"), testimages::solidPicture(3, 3, {1, 2, 3, 255})));
    ASSERT_TRUE(testimages::writePng(file("wide.png"), testimages::solidPicture(10000, 1, {1, 2, 3, 255})));
    std::vector<GLuint> created;
    {
        ResourceStore doomed(reported.sink());
        ASSERT_TRUE(doomed.addImage("image", file("small.png"), GL_LINEAR, GL_CLAMP));
        ASSERT_TRUE(doomed.addBuffer("buffer", 320, 200, 4, GL_LINEAR, GL_CLAMP));
        ASSERT_TRUE(doomed.addBuffer("grey", 16, 16, 1, GL_NEAREST, GL_REPEAT));
        // Fails as in VeryWidePicturesNeverOverrunTheUpload; the store must still tear down
        // without a GL error with this entry in it.
        EXPECT_FALSE(doomed.addImage("tooWide", file("wide.png"), GL_LINEAR, GL_CLAMP));
        ASSERT_TRUE(doomed.addReference("bufferAlias", "buffer"));
        ASSERT_TRUE(doomed.addReference("imageAlias", "image"));
        // Refers to a name never declared, so its record is all zero.
        ASSERT_TRUE(doomed.addReference("lost", "nowhere"));
        for (const char* name : {"image", "buffer", "grey"})
            created.push_back(doomed.findResource(name).texture);
        for (GLuint texture : created)
            ASSERT_TRUE(glIsTexture(texture)) << texture;
        EXPECT_EQ(doomed.findResource("bufferAlias").texture, created[1]);
        EXPECT_EQ(doomed.findResource("imageAlias").texture, created[0]);
    }
    // Once the inner store's scope ends, none of its three textures exists, though references
    // shared two of them.
    for (GLuint texture : created)
        EXPECT_FALSE(glIsTexture(texture)) << texture;
    EXPECT_TRUE(glIsTexture(kept.texture)) << "another store's texture stays";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A decoder that keeps its pictures hands the same one to many stores (as a
// rehearsal does to every show it reads): each store uploads it as a fresh
// decoding would, whatever the picture's alpha or colour key.
TEST_F(ResourceStoreTest, ADecodedPictureServesManyStoresAlike)
{
    Picture corners = testimages::solidPicture(3, 2, {10, 20, 30, 255});
    corners.at(0, 0) = {255, 0, 0, 128};
    ASSERT_TRUE(testimages::writePng(file("alpha.png"), corners));
    const std::vector<Pixel> palette = {{255, 0, 255, 255}, {200, 100, 50, 255}};
    ASSERT_TRUE(testimages::writeKeyedPng(file("keyed.png"), 2, 1, palette, {0, 1}));
    ASSERT_TRUE(testimages::writeBmp(file("opaque.bmp"), testimages::quadrantPicture(6, 4)));
    for (const char* name : {"alpha.png", "keyed.png", "opaque.bmp"}) {
        SCOPED_TRACE(name);
        // Decoded once by the store's own decoder, then shared by every round below.
        const std::shared_ptr<SDL_Surface> kept = ResourceStore::decodeFile(file(name));
        ASSERT_TRUE(kept);
        int decodes = 0;
        // Ignores the path it is given and counts its calls, so adding "not read" can only succeed
        // through it.
        const auto keptDecoder = [&](const std::string&) {
            ++decodes;
            return kept;
        };
        ASSERT_TRUE(store.addImage(name, file(name), GL_NEAREST, GL_CLAMP));
        const TextureImage fresh = readTexture(store.findResource(name).texture);
        // Three stores in turn upload the same surface, and each texture must match the fresh one
        // texel by texel. So whatever one upload does with the shared surface must not change what
        // the next produces.
        for (int round = 0; round < 3; ++round) {
            ResourceStore another(reported.sink());
            another.decodePicturesWith(keptDecoder);
            ASSERT_TRUE(another.addImage(name, "not read", GL_NEAREST, GL_CLAMP));
            const TextureImage texture = readTexture(another.findResource(name).texture);
            ASSERT_EQ(texture.texels.size(), fresh.texels.size());
            for (size_t i = 0; i < texture.texels.size(); ++i)
                expectPixel(texture.texels[i], fresh.texels[i], "texel " + std::to_string(i));
        }
        // One decoder call per added image, three in all.
        EXPECT_EQ(decodes, 3);
    }
    EXPECT_EQ(reported.take(), "");
}

TEST_F(ResourceStoreTest, APictureTheDecoderCannotGiveIsReported)
{
    // The decoder fails by returning an empty pointer with an SDL error set; the store reports
    // that error text after its usual prefix and adds no entry.
    store.decodePicturesWith([](const std::string&) {
        SDL_SetError("no such picture here");
        return std::shared_ptr<SDL_Surface>();
    });
    EXPECT_FALSE(store.addImage("lost", file("lost.png"), GL_LINEAR, GL_CLAMP));
    EXPECT_EQ(reported.take(), "Unable to load an image: no such picture here\n");
    EXPECT_EQ(store.count(), 0);
    store.decodePicturesWith(nullptr);
    EXPECT_NE(loadPng("found", testimages::solidPicture(2, 2, {1, 2, 3, 255})).texture, 0u)
        << "an empty decoder restores the store's own";
}
