#pragma once
#include <cstdint>
#include <string>

// The memory a capture's frames take, whatever the show: the framebuffer's
// colour and depth, the read-back buffers and the writer's frames, each
// width x height x 4 bytes.
uint64_t frameMemoryBytes(int width, int height);

// Whether the frames' memory can be had: false, after one line, when it is
// more than the memory available (the system's, or what is left under the
// process's address-space limit). Asked before anything is allocated, so
// that a size too large is refused instead of thrashing.
bool frameMemoryAvailable(int width, int height);

// "13.4 MB", "7.5 GB"
std::string byteSize(uint64_t bytes);
