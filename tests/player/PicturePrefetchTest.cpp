// Pictures decoded ahead on a thread of their own are the pictures the
// store would decode itself, handed over in any order; whatever could not
// be decoded ahead fails on the caller's thread with SDL's own error text.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "player/PicturePrefetch.h"
#include "resources/ResourceStore.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using testimages::Pixel;

bool samePixels(const SDL_Surface* a, const SDL_Surface* b)
{
    if (a->w != b->w || a->h != b->h || a->pitch != b->pitch || a->format->BitsPerPixel != b->format->BitsPerPixel)
        return false;
    return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * static_cast<size_t>(a->h)) == 0;
}

class PrefetchedPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
        ASSERT_TRUE(testimages::writePng(dir.path() + "/a.png", testimages::quadrantPicture(6, 4)));
        ASSERT_TRUE(testimages::writePng(dir.path() + "/b.png", testimages::solidPicture(3, 5, Pixel{9, 8, 7, 6})));
        ASSERT_TRUE(testimages::writeBmp(dir.path() + "/c.bmp", testimages::quadrantPicture(2, 2)));
        dir.write("broken.png", "not a picture");
        ASSERT_EQ(mkfifo((dir.path() + "/pipe.png").c_str(), 0600), 0);
    }
    void TearDown() override { SDL_Quit(); }

    std::string file(const char* name) const { return dir.path() + "/" + name; }

    TempDir dir;
};

TEST_F(PrefetchedPictures, AreThePicturesTheStoreDecodesInAnyOrder)
{
    PicturePrefetch prefetch({file("a.png"), file("b.png"), file("c.bmp"), file("a.png")});
    for (const char* name : {"c.bmp", "a.png", "b.png", "a.png", "b.png"}) {
        const std::shared_ptr<SDL_Surface> ahead = prefetch.take(file(name));
        const std::shared_ptr<SDL_Surface> direct = ResourceStore::decodeFile(file(name));
        ASSERT_TRUE(ahead && direct) << name;
        EXPECT_TRUE(samePixels(ahead.get(), direct.get())) << name;
    }
}

// Never decoded on the thread, a FIFO cannot keep it waiting; a missing or
// broken file fails as the store's own decoding fails, with its error text.
TEST_F(PrefetchedPictures, FailuresAreTheCallersOwn)
{
    for (const char* name : {"missing.png", "broken.png", "pipe.png"}) {
        PicturePrefetch prefetch({file("a.png"), file(name), file("b.png")});
        SDL_SetError("before");
        if (std::string(name) != "pipe.png") {
            EXPECT_FALSE(prefetch.take(file(name))) << name;
            const std::string ahead = SDL_GetError();
            EXPECT_FALSE(ResourceStore::decodeFile(file(name))) << name;
            EXPECT_EQ(ahead, SDL_GetError()) << name;
        }
        EXPECT_TRUE(prefetch.take(file("b.png"))) << name;
        EXPECT_TRUE(prefetch.take(file("a.png"))) << name;
    }
}

}  // namespace
