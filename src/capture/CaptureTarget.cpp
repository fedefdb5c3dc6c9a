/*
 * Turns the capture's output argument into a CaptureTarget, setting the reason in `why` when it
 * refuses. Any % makes it a PNG frame pattern, split into folder, prefix, digit count and suffix;
 * a known video extension gives the ffmpeg container name; a name with no extension, a trailing
 * slash or an existing folder becomes a frames folder. frameName and isFrameName build and
 * recognise frame names from those parts, and CaptureClock gives the frame count and times.
 */
#include "capture/CaptureTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

struct VideoFormat {
    const char* extension;
    const char* container;
};

const VideoFormat videoFormats[] = {{".mp4", "mp4"}, {".mkv", "matroska"}, {".webm", "webm"}};

bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension of the last component of a path, dot included, in lower
// case; empty when it has none.
std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // The dot must lie in the last component, not end it and not start it: "out/show.MP4" gives
    // ".mp4", while "out/.mkv" and "out.d/show" give "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size() ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return "";
    return lowerCase(path.substr(dot));
}

bool endsWithPng(const std::string& name)
{
    return name.size() >= 4 && lowerCase(name.substr(name.size() - 4)) == ".png";
}

// A file-name pattern with one %d or %0Nd (N from 1 to 9) and .png at the end.
bool readFramePattern(const std::string& out, CaptureTarget& target, std::string& why)
{
    const size_t slash = out.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = out.substr(nameStart);
    const size_t percent = name.find('%');
    size_t conversion = percent + 1;
    int digits = 1;
    // Only a 0 and one digit from 1 to 9 count as padding, with room left for a 'd'; "%5d" or
    // "%010d" leave a character other than 'd' at `conversion` and are refused below.
    if (percent != std::string::npos && conversion + 2 < name.size() && name[conversion] == '0' &&
        name[conversion + 1] >= '1' && name[conversion + 1] <= '9') {
        digits = name[conversion + 1] - '0';
        conversion += 2;
    }
    // Example "frames/shot%05d.png": nameStart 7, percent 4, digits 5, conversion 7, so prefix
    // "shot" and suffix ".png". A % in the folder part is refused, since the first % then lies
    // before nameStart.
    const bool wellFormed = out.find('%') >= nameStart && conversion < name.size() && name[conversion] == 'd' &&
                            name.find('%', conversion) == std::string::npos && endsWithPng(name);
    if (!wellFormed) {
        why = "'" + out + "' is not a frame pattern: write one %d or %05d in a name ending in .png";
        return false;
    }
    target.kind = CaptureTarget::Kind::Frames;
    target.path = nameStart == 0 ? "." : out.substr(0, nameStart);
    target.prefix = name.substr(0, percent);
    target.digits = digits;
    target.suffix = name.substr(conversion + 1);
    return true;
}

}  // namespace

std::string CaptureTarget::frameName(uint64_t frame) const
{
    std::string number = std::to_string(frame);
    // Short numbers are padded to `digits`, longer ones kept whole: with 5 digits, 42 gives
    // "00042" and 123456 stays "123456".
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    return prefix + number + suffix;
}

bool CaptureTarget::isFrameName(const std::string& name) const
{
    return isNumberedName(name, prefix, suffix);
}

bool isNumberedName(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    // At least one character must lie between prefix and suffix, and all of them must be digits,
    // of any count: with prefix "shot" and suffix ".png", "shot7.png" and "shot00007.png" both
    // match.
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    for (size_t at = prefix.size(); at < name.size() - suffix.size(); ++at)
        if (name[at] < '0' || name[at] > '9')
            return false;
    return true;
}

bool readCaptureTarget(const std::string& out, CaptureTarget& target, std::string& why)
{
    // Starting from a default target, so that nothing from an earlier read remains.
    target = CaptureTarget();
    if (out.empty()) {
        why = "the output is empty";
        return false;
    }
    if (out.find('%') != std::string::npos)
        return readFramePattern(out, target, why);
    const std::string extension = extensionOf(out);
    for (const VideoFormat& format : videoFormats)
        if (extension == format.extension) {
            target.path = out;
            target.container = format.container;
            return true;
        }
    // "frames" or "frames/" become a folder of frames; "out.png" or "out.avi" fall through to the
    // refusals below.
    if (extension.empty() || out.back() == '/' || isDirectory(out)) {
        target.kind = CaptureTarget::Kind::Frames;
        target.path = out;
        return true;
    }
    if (extension == ".png")
        why = "'" + out + "' is one picture: write a pattern such as frames/%05d.png, or a folder";
    else
        why = "'" + out +
              "' has an unknown extension: write a video (.mp4, .mkv, .webm), a frame pattern "
              "such as frames/%05d.png, or a folder";
    return false;
}

uint64_t CaptureClock::frameCount() const
{
    // Rounds up: 0 to 1000 ms at 60 fps gives 60 frames, and 0 to 1010 ms gives 60600 / 1000
    // rounded up, 61, since frame 60 at 1000 ms still lies before the end. The product is taken in
    // 64 bits.
    if (endMs <= startMs || fps <= 0)
        return 0;
    // The frames at start + n x 1000 / fps that lie before the end.
    const uint64_t span = static_cast<uint64_t>(endMs - startMs) * static_cast<uint64_t>(fps);
    return (span + 999) / 1000;
}

uint32_t CaptureClock::frameTime(uint64_t frame) const
{
    // Times are rounded down to whole milliseconds: at 60 fps frames 1 and 2 fall at start + 16
    // and start + 33.
    return startMs + static_cast<uint32_t>(frame * 1000 / static_cast<uint64_t>(fps));
}
