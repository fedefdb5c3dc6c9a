#pragma once
#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Decodes a show's picture files, in order, on a thread of its own while
// the caller goes on (opening the music and the window), and hands each to
// the engine when its Resources block asks for it (take). Nothing is
// reported here: a picture that could not be decoded ahead, or that was not
// among the files, is decoded by take on the caller's thread, once every
// other decoding has ended, so that its failure is reported as ever. Make
// it after SDL_Init: its thread is then SDL's, with an error text of its own.
class PicturePrefetch {
public:
    explicit PicturePrefetch(std::vector<std::string> files);
    ~PicturePrefetch();  // stops after the picture being decoded
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // The picture in `file`, decoded ahead or now; null, with SDL's error
    // text set, when it cannot be decoded.
    std::shared_ptr<SDL_Surface> take(const std::string& file);

private:
    struct Picture {
        std::string file;
        std::shared_ptr<SDL_Surface> surface;  // null until decoded, or when it could not be
        bool taken = false;
    };

    static int decodeOnThread(void* prefetch);
    void decodeAll();
    void finishDecoding();

    std::vector<Picture> pictures;
    std::mutex lock;
    std::condition_variable progress;
    size_t decoded = 0;     // pictures [0, decoded) are done; guarded by lock
    bool stopping = false;  // guarded by lock
    SDL_Thread* thread = nullptr;
};
