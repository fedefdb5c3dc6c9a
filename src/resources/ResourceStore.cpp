/*
 * Keeps the show's named textures as two parallel vectors of names and TextureRecords, appended to
 * and searched from the front. addImage and addBuffer size each texture to powers of two with
 * describeArea and check it against the OpenGL and SDL limits. They count its bytes, then hand it
 * to addTexture, which either makes it at once or takes a prepared name and queues the upload for
 * uploadDeferred. Every texture name the store makes or takes is kept in createdTextures, and the
 * destructor deletes them all. References copy a record and so share its texture.
 */
#include "resources/ResourceStore.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "PictureFile.h"

namespace {

// nextPowerOfTwo stops doubling here, so the result never overflows an int.
const int kLargestPowerOfTwo = 1 << 30;
// SDL 1.2 keeps a surface's row length in 16 bits and a blit's row in a
// signed 16-bit coordinate.
const int kLargestSurfacePitch = 0xFFFF;
// With 4 bytes a texel, the pitch limit allows at most 16383 texels a row, so a texture 16384 wide
// fails surfaceFits.
const int kLargestSurfaceHeight = 0x8000;
const int kBytesPerTexel = 4;

struct SurfaceRelease {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceRelease>;

uint64_t texelCount(int width, int height)
{
    // Widened before multiplying: 2^30 by 2^30 texels would overflow any 32-bit type.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// Whether an SDL surface can hold a picture enlarged to this size.
bool surfaceFits(int width, int height)
{
    return width <= kLargestSurfacePitch / kBytesPerTexel && height <= kLargestSurfaceHeight;
}

// The record of a picture or buffer of width x height in a power-of-two
// texture, before any texture exists.
TextureRecord describeArea(int width, int height)
{
    TextureRecord record;
    record.textureWidth = nextPowerOfTwo(width);
    record.textureHeight = nextPowerOfTwo(height);
    // For a 300 x 200 area the texture is 512 x 256, so s1 = 300/512 = 0.5859375 and t1 = 200/256
    // = 0.78125; s0 and t0 stay 0.
    record.s1 = static_cast<float>(width) / static_cast<float>(record.textureWidth);
    record.t1 = static_cast<float>(height) / static_cast<float>(record.textureHeight);
    record.width = width;
    record.height = height;
    return record;
}

GLenum bufferFormat(int components)
{
    // Any count but 1 or 4, including 2 or 0, gives GL_RGB.
    switch (components) {
    case 1: return GL_ALPHA;
    case 4: return GL_RGBA;
    default: return GL_RGB;
    }
}

int largestTextureSide()
{
    // Reading the limit needs a current context, which is why deferred filling passes its own
    // value instead.
    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    return largestSide;
}

}  // namespace

// A texture to make: its name, size, format and parameters, and its pixels
// (none for a buffer, which the show draws into).
struct ResourceStore::TextureUpload {
    uint32_t texture = 0;
    int side[2] = {0, 0};
    GLenum format = GL_RGBA;
    int filter = GL_LINEAR;
    int wrap = GL_REPEAT;
    // Null for a buffer, so glTexImage2D gets no pixel data for it.
    Surface pixels;
};

int nextPowerOfTwo(int n)
{
    int result = 1;
    // Examples: 0 or 1 give 1, 300 gives 512, 512 stays 512, and anything above 2^30 gives 2^30.
    while (result < n && result < kLargestPowerOfTwo)
        result *= 2;
    return result;
}

ResourceStore::ResourceStore(ReportLine report)
    : reportLine(report ? std::move(report) : [](const std::string&) {}), pictureDecoder(decodeFile)
{
}

void ResourceStore::decodePicturesWith(DecodePicture decode)
{
    pictureDecoder = decode ? std::move(decode) : decodeFile;
}

std::shared_ptr<SDL_Surface> ResourceStore::decodeFile(const std::string& file)
{
    return std::shared_ptr<SDL_Surface>(decodePicture(file), SurfaceRelease());
}

ResourceStore::~ResourceStore()
{
    // This includes names taken for deferred textures even if uploadDeferred never ran, since the
    // store owns those names.
    if (!createdTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(createdTextures.size()), createdTextures.data());
}

void ResourceStore::deferTextures(std::vector<uint32_t>& textureNames, int largestSide)
{
    // Only a pointer is kept: names are taken from the caller's vector as textures are added.
    deferredNames = &textureNames;
    knownLargestSide = largestSide;
}

void ResourceStore::uploadDeferred()
{
    for (const TextureUpload& upload : deferredUploads)
        makeTexture(upload);
    deferredUploads.clear();
    // Clearing the pointer puts addTexture back to making textures at once; namesExhausted stays
    // as it was.
    deferredNames = nullptr;
    knownLargestSide = 0;
}

bool ResourceStore::textureFits(int textureWidth, int textureHeight) const
{
    // While deferring, the given side is used, because this thread may not have the context to
    // ask.
    const int largestSide = knownLargestSide > 0 ? knownLargestSide : largestTextureSide();
    return textureWidth <= largestSide && textureHeight <= largestSide;
}

// Makes the texture now, or names it and leaves it for uploadDeferred; the
// name, or 0 when the deferred names ran out.
uint32_t ResourceStore::addTexture(TextureUpload upload)
{
    if (!deferredNames) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        upload.texture = texture;
        makeTexture(upload);
    } else if (deferredNames->empty()) {
        // No name is recorded for a texture left out, so the destructor never deletes a 0.
        namesExhausted = true;
        return 0;
    } else {
        // Names are taken from the back: with {5, 6, 7}, the first texture gets 7 and the next
        // gets 6.
        upload.texture = deferredNames->back();
        deferredNames->pop_back();
    }
    createdTextures.push_back(upload.texture);
    const uint32_t texture = upload.texture;
    if (deferredNames)
        deferredUploads.push_back(std::move(upload));
    return texture;
}

// The texture bound, with filter and wrap set in both directions, and its
// pixels; a picture's leaves texturing on.
void ResourceStore::makeTexture(const TextureUpload& upload)
{
    if (upload.pixels)
        glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, upload.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, upload.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, upload.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, upload.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, upload.wrap);
    // The same value serves as internal format and pixel format, one unsigned byte a component.
    glTexImage2D(GL_TEXTURE_2D, 0, upload.format, upload.side[0], upload.side[1], 0, upload.format, GL_UNSIGNED_BYTE,
                 upload.pixels ? upload.pixels->pixels : nullptr);
}

bool ResourceStore::addImage(const std::string& name, const std::string& file, int filter, int wrap)
{
    const std::shared_ptr<SDL_Surface> picture = pictureDecoder(file);
    if (!picture) {
        reportLine(std::string("Unable to load an image: ") + SDL_GetError());
        return false;
    }
    // An image's record gives the texture's size as its own.
    TextureRecord record = describeArea(picture->w, picture->h);
    // The record's s1 and t1 still give the picture's share of the texture: 300 x 200 gives 512 x
    // 256 with s1 0.5859375.
    record.width = record.textureWidth;
    record.height = record.textureHeight;
    record.fromImage = true;
    const bool fits = textureFits(record.textureWidth, record.textureHeight) &&
                      surfaceFits(record.textureWidth, record.textureHeight);
    if (!fits) {
        reportTooLarge(name, record.textureWidth, record.textureHeight);
    } else if (!counted(texelCount(record.textureWidth, record.textureHeight) * kBytesPerTexel)) {
        append(name, record);
        return true;
    } else {
        // The picture upright in the lower-left corner, transparent black around it.
        Surface enlarged(enlargeUpsideDown(picture.get(), record.textureWidth, record.textureHeight));
        // If the surface cannot be made, the texture stays 0 and the entry is still appended, so
        // addImage returns false.
        if (enlarged)
            record.texture = addTexture(TextureUpload{
                0, {record.textureWidth, record.textureHeight}, GL_RGBA, filter, wrap, std::move(enlarged)});
    }
    append(name, record);
    return record.texture != 0;
}

bool ResourceStore::addBuffer(const std::string& name, int width, int height, int components, int filter, int wrap)
{
    // The square side follows the larger side: 300 x 200 gives 512 x 512.
    const int side = nextPowerOfTwo(std::max(width, height));
    if (!textureFits(side, side)) {
        reportTooLarge(name, side, side);
        append(name, TextureRecord{});
        return false;
    }
    TextureRecord record = describeArea(width, height);
    const GLenum format = bufferFormat(components);
    // An alpha buffer takes 1 byte a texel, so 512 x 512 counts 262144 bytes; other formats count
    // 4.
    if (!counted(texelCount(side, side) * (format == GL_ALPHA ? 1 : kBytesPerTexel))) {
        append(name, record);
        return true;
    }
    record.texture = addTexture(TextureUpload{0, {side, side}, format, filter, wrap, nullptr});
    append(name, record);
    return true;
}

bool ResourceStore::addReference(const std::string& name, const std::string& target)
{
    // A missing target appends the all-zero record after findResource's diagnostic, and the call
    // still returns true.
    append(name, findResource(target));
    return true;
}

TextureRecord ResourceStore::findResource(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return records[i];
    reportLine("Image '" + name + "' not declared in Resources block");
    return TextureRecord{};
}

bool ResourceStore::contains(const std::string& name) const
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void ResourceStore::reportTooLarge(const std::string& name, int textureWidth, int textureHeight) const
{
    reportLine("Texture too large: " + name + " (" + std::to_string(textureWidth) + " x " +
               std::to_string(textureHeight) + ")");
}

bool ResourceStore::counted(uint64_t bytes)
{
    // Bytes are added even for textures that are only described, so textureBytes covers both. With
    // a limit of 1000000, a 512 x 512 RGBA texture (1048576 bytes) is only described.
    bytesOfTextures += bytes;
    return describeLimit == 0 || bytes <= describeLimit;
}

void ResourceStore::append(const std::string& name, const TextureRecord& record)
{
    names.push_back(name);
    records.push_back(record);
}
