#include "starter/Starter.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "StarterFiles.h"
#include "base/Diagnostics.h"

namespace fs = std::filesystem;

namespace {

// The folder's own name, also for "shows/party/" and ".".
std::string showName(const fs::path& folder)
{
    std::error_code error;
    fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (whole.filename().empty())
        whole = whole.parent_path();
    return whole.filename().string();
}

ShowFiles starterFiles(const std::string& title)
{
    return {{"data/script.txt", starterScript(title)},
            {"data/title.png", titlePicture(title)},
            {"data/gem.3ds", gemModel()},
            {"data/music.wav", starterMusic()}};
}

// Why the folder cannot take a new show, or nothing.
std::string refusal(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status))
        return "";
    if (!fs::is_directory(status))
        return folder.string() + " exists and is not a folder";
    if (!fs::is_empty(folder, error))
        return folder.string() + " is not empty: --new makes a show in a new or empty folder";
    return "";
}

bool writeFiles(const fs::path& root, const ShowFiles& files, std::string& why)
{
    for (const auto& [name, bytes] : files) {
        const fs::path path = root / name;
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (bytes.empty() || !out) {
            why = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

// The files are written into a folder beside the new one, which is then
// renamed into place: an interrupted or failed run leaves no half show.
bool writeShow(const fs::path& folder, const ShowFiles& files, std::string& why)
{
    std::error_code error;
    const fs::path parent = fs::absolute(folder, error).lexically_normal().parent_path();
    fs::create_directories(parent, error);
    std::string pattern = (parent / ".vorn-new-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why = "cannot make a folder in " + parent.string();
        return false;
    }
    const fs::path staging = pattern;
    bool written = writeFiles(staging, files, why);
    if (written) {
        fs::rename(staging, folder, error);
        written = !error;
        if (!written)
            why = "cannot make " + folder.string() + ": " + error.message();
    }
    if (!written)
        fs::remove_all(staging, error);
    return written;
}

}  // namespace

int makeNewShow(const StarterOptions& options)
{
    const fs::path folder = options.directory;
    const std::string refused = refusal(folder);
    if (!refused.empty()) {
        reportFromProgram(refused);
        return 1;
    }
    std::string title = showName(folder);
    if (title.empty())
        title = "New show";
    std::string why;
    if (!writeShow(folder, starterFiles(title), why)) {
        reportFromProgram(why);
        return 1;
    }
    std::cout << "A new show in " << options.directory << ": play it with vorn " << options.directory
              << ", rehearse it with vorn -r " << options.directory << ", and change " << options.directory
              << "/data/script.txt." << std::endl;
    return 0;
}
