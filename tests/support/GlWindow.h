#pragma once
#include <cstdint>

#include <gtest/gtest.h>

struct Rgba {
    uint8_t r, g, b, a;
};

// Opens the process's one SDL OpenGL window (800 x 600 by default) on the
// X server named by DISPLAY. Returns false, with the reason on stderr, when
// no window can be had.
bool openTestWindow(int width = 800, int height = 600);

// The pixel at (x, y) of the back buffer, origin bottom-left.
Rgba readPixel(int x, int y);

// A fixture for tests that draw: the window is opened once per process.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
