#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The 3DS models of the GL-117 game (Debian package gl-117-data, GPL-2),
// written by exporters nobody here controls: their paths, or none when the
// package is not installed.
inline std::vector<std::string> packagedModels()
{
    namespace fs = std::filesystem;
    const fs::path folder = "/usr/share/games/gl-117/models";
    std::vector<std::string> models;
    if (!fs::is_directory(folder))
        return models;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".3ds")
            models.push_back(entry.path().string());
    return models;
}
