#include "player/PicturePrefetch.h"

#include <SDL_thread.h>

#include "base/Files.h"
#include "resources/ResourceStore.h"

PicturePrefetch::PicturePrefetch(std::vector<std::string> files)
{
    for (std::string& file : files)
        pictures.push_back(Picture{std::move(file), nullptr, false});
    thread = SDL_CreateThread(decodeOnThread, this);
    if (!thread)
        decoded = pictures.size();  // nothing ahead: take decodes every picture itself
}

PicturePrefetch::~PicturePrefetch()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    finishDecoding();
}

int PicturePrefetch::decodeOnThread(void* prefetch)
{
    static_cast<PicturePrefetch*>(prefetch)->decodeAll();
    return 0;
}

void PicturePrefetch::decodeAll()
{
    for (Picture& picture : pictures) {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (stopping)
                break;
        }
        // A FIFO would keep the thread waiting for ever.
        if (!existsButIsNotRegularFile(picture.file))
            picture.surface = ResourceStore::decodeFile(picture.file);
        const std::lock_guard<std::mutex> guard(lock);
        ++decoded;
        progress.notify_all();
    }
    const std::lock_guard<std::mutex> guard(lock);
    decoded = pictures.size();
    progress.notify_all();
}

// Waits for the thread to end; from then on only the caller decodes.
void PicturePrefetch::finishDecoding()
{
    if (thread)
        SDL_WaitThread(thread, nullptr);
    thread = nullptr;
}

std::shared_ptr<SDL_Surface> PicturePrefetch::take(const std::string& file)
{
    for (size_t at = 0; at < pictures.size(); ++at) {
        Picture& picture = pictures[at];
        if (picture.taken || picture.file != file)
            continue;
        std::unique_lock<std::mutex> guard(lock);
        progress.wait(guard, [&] { return decoded > at; });
        picture.taken = true;
        if (picture.surface)
            return std::move(picture.surface);
        break;
    }
    // SDL_image is not decoding on two threads at once.
    finishDecoding();
    return ResourceStore::decodeFile(file);
}
