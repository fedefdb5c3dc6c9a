#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "rehearsal/FileWatch.h"

// Decoded pictures kept from one reading of a show to the next, so that a
// picture whose file has not changed is decoded once. Hand `decode` to each
// new show's engine (Engine::decodePicturesWith).
class PictureStore {
public:
    // The picture in the file as it is now, decoded now or kept from an
    // earlier call; null, with SDL's error text set, when it cannot be
    // decoded (a failure is not kept).
    std::shared_ptr<SDL_Surface> decode(const std::string& file);
    // Drops the pictures not asked for since the last call.
    void forgetUnused();

    int kept() const { return static_cast<int>(pictures.size()); }
    // How many times a file was decoded, rather than found here.
    long decodeCount() const { return decodes; }

private:
    struct Kept {
        FileSignature signature;  // of the file when it was decoded
        std::shared_ptr<SDL_Surface> picture;
        bool used = true;
    };

    std::unordered_map<std::string, Kept> pictures;
    long decodes = 0;
};
