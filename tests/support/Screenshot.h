#pragma once
// A picture of the whole virtual screen, taken with ImageMagick's import
// while the player runs, read back from a binary PPM.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/WaitUntil.h"
#include "support/TestImages.h"

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;  // rows from the top

    testimages::Pixel at(int x, int y) const
    {
        const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
        return {static_cast<uint8_t>(rgb[offset]), static_cast<uint8_t>(rgb[offset + 1]),
                static_cast<uint8_t>(rgb[offset + 2]), 255};
    }
};

// A binary PPM (P6) with 255 as the largest value.
inline bool readPpm(const std::string& path, Screenshot& shot)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    if (!in || magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0)
        return false;
    in.get();
    shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return shot.rgb.size() >= static_cast<size_t>(shot.width) * shot.height * 3;
}

// Captures the screen of DISPLAY into path (a .ppm file); gives up after
// 30 seconds rather than hang a test.
inline bool captureScreen(const std::string& path, Screenshot& shot)
{
    const std::string command = "timeout 30 import -window root -depth 8 '" + path + "'";
    return std::system(command.c_str()) == 0 && readPpm(path, shot);
}

// Captures the screen again and again until a screenshot `shows` what the
// test waits for, or timeoutMs have passed; whether one did. `shot` holds
// the last one taken.
inline bool waitForScreen(const std::string& path, const std::function<bool(const Screenshot&)>& shows, int timeoutMs,
                          Screenshot& shot)
{
    return waitUntil([&] { return captureScreen(path, shot) && shows(shot); }, std::chrono::milliseconds(timeoutMs));
}
