#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/TextureRecord.h"

struct SDL_Surface;

// The show's named textures: images, render buffers and references.
// Entries are only appended; a name declared twice finds its first entry.
// Every operation that creates a texture needs a current OpenGL context, and
// so does destroying the store, which deletes every texture it created.
class ResourceStore {
public:
    // Receives each diagnostic line, without a line end.
    using ReportLine = std::function<void(const std::string& line)>;

    // Decodes a picture file; null, with SDL's error text set, when it
    // cannot. The store only reads the picture it is given (it may change
    // its alpha settings while copying, and puts them back), so a decoder
    // may hand the same picture to many stores.
    using DecodePicture = std::function<std::shared_ptr<SDL_Surface>(const std::string& file)>;

    // An empty report drops the diagnostics.
    explicit ResourceStore(ReportLine report);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // Where addImage gets its pictures; by default each file is decoded
    // with decodeFile every time. An empty decoder restores the default.
    void decodePicturesWith(DecodePicture decode);
    // The store's own decoding of a picture file, for decoders that keep
    // what they decode: SDL_image, made safe against files cut short.
    static std::shared_ptr<SDL_Surface> decodeFile(const std::string& file);

    // For tools that read a show without drawing it: a texture that would
    // take more than `bytes` is described in its record (texture name 0) but
    // not made. 0, the default, makes every texture.
    void describeOnlyAbove(uint64_t bytes) { describeLimit = bytes; }

    // For a store filled on a thread without the OpenGL context: each
    // texture takes a name from the back of `textureNames` (made beforehand in the
    // context; the store owns the names it takes), the largest texture side
    // is the one given, and the pixels wait for uploadDeferred, which the
    // context's thread calls before the textures are drawn. When the names
    // run out, the textures after are left out (name 0) and
    // deferredNamesRanOut says so. The vector must outlive the filling.
    void deferTextures(std::vector<uint32_t>& textureNames, int largestSide);
    // Makes the textures left for later, in the order they were added; from
    // then on the store makes them at once again.
    void uploadDeferred();
    bool deferredNamesRanOut() const { return namesExhausted; }

    // filter (GL_LINEAR, GL_NEAREST) and wrap (GL_CLAMP, GL_REPEAT) apply in
    // both directions. An undecodable file adds nothing; a picture too large
    // for a texture is added with texture name 0. Both return false.
    bool addImage(const std::string& name, const std::string& file, int filter, int wrap);
    // A square texture of the next power of two above the larger side, of
    // 1 (alpha), 3 or 4 components. A size too large for a texture adds the
    // all-zero record and returns false.
    bool addBuffer(const std::string& name, int width, int height, int components, int filter, int wrap);
    // A copy of target's record under a new name.
    bool addReference(const std::string& name, const std::string& target);

    // A copy of the first entry with exactly this name, or the all-zero
    // record after a diagnostic.
    TextureRecord findResource(const std::string& name) const;

    // Whether an entry of exactly this name exists; reports nothing.
    bool contains(const std::string& name) const;
    int count() const { return static_cast<int>(names.size()); }
    // The memory the textures of pictures and buffers take (or would, when
    // only described), at 4 bytes a texel (1 for an alpha buffer).
    uint64_t textureBytes() const { return bytesOfTextures; }

private:
    struct TextureUpload;

    bool textureFits(int textureWidth, int textureHeight) const;
    uint32_t addTexture(TextureUpload upload);
    static void makeTexture(const TextureUpload& upload);
    void reportTooLarge(const std::string& name, int textureWidth, int textureHeight) const;
    void append(const std::string& name, const TextureRecord& record);
    // Counts a texture of `bytes`; false when it is only to be described.
    bool counted(uint64_t bytes);

    ReportLine reportLine;
    DecodePicture pictureDecoder;
    std::vector<std::string> names;
    std::vector<TextureRecord> records;              // parallel to names
    std::vector<uint32_t> createdTextures;           // not those of references, which share them
    std::vector<uint32_t>* deferredNames = nullptr;  // set while textures are deferred
    std::vector<TextureUpload> deferredUploads;
    int knownLargestSide = 0;  // 0: asked of the context
    bool namesExhausted = false;
    uint64_t describeLimit = 0;
    uint64_t bytesOfTextures = 0;
};

// 1 for 0 and 1, else the smallest power of two not below n; at most 2^30.
int nextPowerOfTwo(int n);
