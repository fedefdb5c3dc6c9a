#pragma once
#include <string>
#include <vector>

#include "resources/TextureRecord.h"

// The show's named textures: images, render buffers and references.
// Entries are only appended; a name declared twice finds its first entry.
// Every operation that creates a texture needs a current OpenGL context.
class ResourceStore {
public:
    bool addImage(const std::string& name, const std::string& file, int filter, int wrap);
    bool addBuffer(const std::string& name, int width, int height, int components, int filter, int wrap);
    bool addReference(const std::string& name, const std::string& target);

    // A copy of the first entry with exactly this name, or the all-zero
    // record after a diagnostic.
    TextureRecord findResource(const std::string& name) const;

    int count() const { return static_cast<int>(names.size()); }

private:
    std::vector<std::string> names;
    std::vector<TextureRecord> records;  // parallel to names
};

// 1 for 0 and 1, else the smallest power of two not below n.
int nextPowerOfTwo(int n);
