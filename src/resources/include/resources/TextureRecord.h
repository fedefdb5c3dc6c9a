#pragma once
#include <cstdint>

// One named texture: its OpenGL name and the texture coordinates of the
// picture's lower-left (s0, t0) and upper-right (s1, t1) corners.
// The all-zero record means "no texture".
struct TextureRecord {
    uint32_t texture = 0;
    float s0 = 0.0f;
    float t0 = 0.0f;
    float s1 = 0.0f;
    float t1 = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    bool fromImage = false;
    int32_t textureWidth = 0;   // power of two
    int32_t textureHeight = 0;  // power of two
};
