#pragma once
#include <cstdint>

// Ids of the 3DS chunks the loader interprets; every other chunk is skipped whole.

// File structure
constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kEditorChunk = 0x3D3D;
constexpr uint16_t kMaterialChunk = 0xAFFF;
constexpr uint16_t kObjectChunk = 0x4000;

// First child of an object
constexpr uint16_t kMeshChunk = 0x4100;
constexpr uint16_t kLightChunk = 0x4600;
constexpr uint16_t kCameraChunk = 0x4700;

// Children of a mesh, and of its face list
constexpr uint16_t kVertexListChunk = 0x4110;
constexpr uint16_t kFaceListChunk = 0x4120;
constexpr uint16_t kFaceMaterialChunk = 0x4130;
constexpr uint16_t kTexCoordsChunk = 0x4140;
constexpr uint16_t kSmoothingChunk = 0x4150;
constexpr uint16_t kLocalAxesChunk = 0x4160;

// Children of a material
constexpr uint16_t kMaterialNameChunk = 0xA000;
constexpr uint16_t kAmbientChunk = 0xA010;
constexpr uint16_t kDiffuseChunk = 0xA020;
constexpr uint16_t kSpecularChunk = 0xA030;
constexpr uint16_t kShininessChunk = 0xA040;
constexpr uint16_t kTransparencyChunk = 0xA050;
constexpr uint16_t kWireframeChunk = 0xA085;
constexpr uint16_t kShadingChunk = 0xA100;
constexpr uint16_t kTextureMap1Chunk = 0xA200;
constexpr uint16_t kSpecularMapChunk = 0xA204;
constexpr uint16_t kOpacityMapChunk = 0xA210;
constexpr uint16_t kReflectionMapChunk = 0xA220;
constexpr uint16_t kBumpMapChunk = 0xA230;
constexpr uint16_t kTextureMap2Chunk = 0xA33A;

// Children of a texture map
constexpr uint16_t kMapFileNameChunk = 0xA300;
constexpr uint16_t kMapUScaleChunk = 0xA354;
constexpr uint16_t kMapVScaleChunk = 0xA356;
constexpr uint16_t kMapUOffsetChunk = 0xA358;
constexpr uint16_t kMapVOffsetChunk = 0xA35A;
constexpr uint16_t kMapRotationChunk = 0xA35C;

// Values: colours (children of colour fields and of lights) and percentages
constexpr uint16_t kColorFloatChunk = 0x0010;
constexpr uint16_t kColorBytesChunk = 0x0011;
constexpr uint16_t kColorBytesLinearChunk = 0x0012;
constexpr uint16_t kColorFloatLinearChunk = 0x0013;
constexpr uint16_t kPercentWordChunk = 0x0030;
constexpr uint16_t kPercentFloatChunk = 0x0031;

// Children of a light and of a camera
constexpr uint16_t kSpotlightChunk = 0x4610;
constexpr uint16_t kLightInnerRangeChunk = 0x4659;
constexpr uint16_t kLightOuterRangeChunk = 0x465A;
constexpr uint16_t kCameraRangesChunk = 0x4720;
