/*
 * A FrameSink that writes each frame as its own PNG file into FrameFolder's hidden writing folder.
 * check, open, finish and abandon go straight to the folder. write names each file by the count of
 * frames written so far and adds its size to bytes.
 */
#include "PngFrames.h"

#include <cerrno>
#include <cstdio>

#include "base/OutputFiles.h"
#include "base/PngEncoding.h"

PngFrames::PngFrames(const CaptureTarget& frameTarget, int frameWidth, int frameHeight, const CaptureOptions& options)
    : target(frameTarget),
      width(frameWidth),
      height(frameHeight),
      overwrite(options.overwrite),
      startFolder(options.startFolder),
      folder(frameTarget, options.output)
{
}

bool PngFrames::check()
{
    return folder.check(overwrite, startFolder);
}

bool PngFrames::open(const CaptureClock&)
{
    return folder.open();
}

bool PngFrames::write(const uint8_t* pixels)
{
    // The frame number is the count of frames written, so the first write gets frameName(0).
    const std::string file = folder.writingFolder() + "/" + target.frameName(written);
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
    // Keeps the errno of the first short fwrite, for the report after the file is closed.
    const auto writeBytes = [out, &writeError](const void* data, size_t size) {
        if (std::fwrite(data, 1, size, out) == size)
            return true;
        writeError = errno;
        return false;
    };
    const PngPixels frame{pixels, width, height, static_cast<size_t>(width) * 4, false};
    const bool encoded = encodePng(frame, writeBytes);
    // The file is closed even when encoding failed, and a failed close alone leaves its own errno.
    const bool closed = std::fclose(out) == 0;
    if (!encoded)
        errno = writeError != 0 ? writeError : EIO;
    return encoded && closed;
}

bool PngFrames::finish()
{
    return folder.complete(written);
}

void PngFrames::abandon()
{
    folder.abandon();
}
