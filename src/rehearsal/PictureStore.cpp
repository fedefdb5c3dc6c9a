/*
 * Keeps decoded pictures by file and hands one out again while its file's signature is unchanged.
 * forgetUnused drops those neither decoded nor reused since it last ran and clears the marks of
 * the rest; decodes counts real decodes.
 */
#include "rehearsal/PictureStore.h"

#include "resources/ResourceStore.h"

std::shared_ptr<SDL_Surface> PictureStore::decode(const std::string& file)
{
    // The signature is taken first: a file written while it is decoded
    // looks changed next time, never unchanged.
    const FileSignature signature = signatureOf(file);
    const auto found = pictures.find(file);
    if (found != pictures.end() && found->second.signature == signature) {
        found->second.used = true;
        return found->second.picture;
    }
    ++decodes;
    std::shared_ptr<SDL_Surface> picture = ResourceStore::decodeFile(file);
    if (!picture) {
        // A failed decode also drops the picture kept from before.
        pictures.erase(file);
        return nullptr;
    }
    pictures[file] = Kept{signature, picture, true};
    return picture;
}

void PictureStore::forgetUnused()
{
    for (auto entry = pictures.begin(); entry != pictures.end();) {
        if (entry->second.used) {
            entry->second.used = false;
            ++entry;
        } else {
            entry = pictures.erase(entry);
        }
    }
}
