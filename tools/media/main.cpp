// Writes every media file of the bundled show: pictures, the 3D Studio
// model and the soundtrack (as WAV; tools/make-media.sh turns it into Ogg).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "Music.h"
#include "Pictures.h"
#include "Sculpture.h"

namespace {

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: vorn-media <output folder> <beats per minute>\n";
        return 2;
    }
    const std::string dir = argv[1];
    const float beatsPerMinute = std::strtof(argv[2], nullptr);
    if (!writeShowPictures(dir))
        return 1;
    if (!writeBytes(dir + "/sculpture.3ds", sculptureFile())) {
        std::cerr << "Cannot write " << dir << "/sculpture.3ds\n";
        return 1;
    }
    if (!writeSoundtrack(dir + "/music.wav", beatsPerMinute)) {
        std::cerr << "Cannot write " << dir << "/music.wav at " << argv[2] << " beats per minute\n";
        return 1;
    }
    return 0;
}
