#include "PngFrames.h"

#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"
#include "base/Diagnostics.h"

namespace {

// libpng reports failures by a long jump; the write function keeps the
// system's reason for the caller's message.
struct PngOutput {
    std::FILE* file;
    int error = 0;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, output->file) != length) {
        output->error = errno;
        png_error(png, "write failed");
    }
}

void flushBytes(png_structp png)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (std::fflush(output->file) != 0) {
        output->error = errno;
        png_error(png, "write failed");
    }
}

void keepQuiet(png_structp, png_const_charp) {}

// An error function that returned would leave libpng to print the message
// itself; the caller's line says what went wrong.
[[noreturn]] void stopQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Writes the rows as 8-bit RGB, dropping every fourth byte. False with errno
// set when the file could not be written.
bool encodePng(std::FILE* file, int width, int height, const uint8_t* const* rows)
{
    PngOutput output{file};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopQuietly, keepQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        errno = ENOMEM;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        errno = output.error != 0 ? output.error : EIO;
        return false;
    }
    png_set_write_fn(png, &output, writeBytes, flushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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
    : target(frameTarget),
      width(frameWidth),
      height(frameHeight),
      overwrite(replace),
      rows(static_cast<size_t>(frameHeight))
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
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    const std::string file = partialFolder + "/" + target.frameName(written);
    if (!writePng(file))
        return reportSystemFailure(target.path + "/" + target.frameName(written));
    bytes += fileBytes(file);
    ++written;
    return true;
}

bool PngFrames::writePng(const std::string& file)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    const bool encoded = encodePng(out, width, height, rows.data());
    const int encodeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (!encoded)
        errno = encodeError;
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
