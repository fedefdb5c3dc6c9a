#include "PngFrames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Diagnostics.h"
#include "base/OutputFiles.h"
#include "base/PngEncoding.h"

namespace {

// The names of the folder's entries, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

}  // namespace

PngFrames::PngFrames(const CaptureTarget& frameTarget, int frameWidth, int frameHeight, bool replace)
    : target(frameTarget), width(frameWidth), height(frameHeight), overwrite(replace)
{
}

PngFrames::~PngFrames()
{
    abandon();
}

std::vector<std::string> PngFrames::existingFrames() const
{
    std::vector<std::string> frames;
    for (const std::string& name : entriesOf(target.path))
        if (target.isFrameName(name))
            frames.push_back(name);
    return frames;
}

bool PngFrames::check()
{
    if (!isFolder(target.path)) {
        if (pathExists(target.path)) {
            errno = ENOTDIR;
            return reportSystemFailure(target.path);
        }
        return canCreateIn(folderOf(target.path));
    }
    if (!canCreateIn(target.path))
        return false;
    const std::vector<std::string> frames = existingFrames();
    if (!frames.empty() && !overwrite) {
        reportFromProgram(target.path + " holds frames already (such as " + frames.front() +
                          "): give --overwrite to replace them");
        return false;
    }
    return true;
}

bool PngFrames::open(const CaptureClock&)
{
    if (!isFolder(target.path)) {
        if (mkdir(target.path.c_str(), 0777) != 0)
            return reportSystemFailure(target.path);
        madeFolder = true;
        partialOutputs[1] = PartialOutput(target.path, PartialOutput::Kind::EmptyFolder);
    }
    std::string name = target.path + "/.partial-capture-XXXXXX";
    if (!mkdtemp(name.data()))
        return reportSystemFailure(target.path);
    partialFolder = name;
    partialOutputs[0] = PartialOutput(partialFolder, PartialOutput::Kind::Folder);
    return true;
}

bool PngFrames::write(const uint8_t* pixels)
{
    const std::string file = partialFolder + "/" + target.frameName(written);
    if (!writePng(file, pixels))
        return reportSystemFailure(target.path + "/" + target.frameName(written));
    bytes += fileBytes(file);
    ++written;
    return true;
}

bool PngFrames::writePng(const std::string& file, const uint8_t* pixels)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    int writeError = 0;
    const auto writeBytes = [out, &writeError](const void* data, size_t size) {
        if (std::fwrite(data, 1, size, out) == size)
            return true;
        writeError = errno;
        return false;
    };
    const PngPixels frame{pixels, width, height, static_cast<size_t>(width) * 4, false};
    const bool encoded = encodePng(frame, writeBytes);
    const bool closed = std::fclose(out) == 0;
    if (!encoded)
        errno = writeError != 0 ? writeError : EIO;
    return encoded && closed;
}

bool PngFrames::finish()
{
    if (overwrite)
        for (const std::string& name : existingFrames())
            if (std::remove((target.path + "/" + name).c_str()) != 0) {
                reportSystemFailure(target.path + "/" + name);
                abandon();
                return false;
            }
    for (uint64_t frame = 0; frame < written; ++frame) {
        const std::string name = target.frameName(frame);
        if (std::rename((partialFolder + "/" + name).c_str(), (target.path + "/" + name).c_str()) != 0) {
            reportSystemFailure(target.path + "/" + name);
            abandon();
            return false;
        }
    }
    rmdir(partialFolder.c_str());
    partialFolder.clear();
    madeFolder = false;
    for (PartialOutput& output : partialOutputs)
        output.release();
    return true;
}

void PngFrames::abandon()
{
    if (partialFolder.empty())
        return;
    for (const std::string& name : entriesOf(partialFolder))
        std::remove((partialFolder + "/" + name).c_str());
    rmdir(partialFolder.c_str());
    partialFolder.clear();
    if (madeFolder)
        rmdir(target.path.c_str());
    madeFolder = false;
    for (PartialOutput& output : partialOutputs)
        output.release();
}
