#include "VideoEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CheckText.h"
#include "OutputFiles.h"
#include "app/MusicPlayer.h"
#include "base/Diagnostics.h"

extern char** environ;

namespace {

const char* const encoderProgram = "ffmpeg";

bool programOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

// The codecs of each container: H.264 with AAC for MP4 and Matroska, VP9
// with Opus for WebM, all in yuv420p, which every player shows.
std::vector<std::string> codecArguments(const std::string& container, bool withMusic)
{
    std::vector<std::string> words;
    if (container == "webm")
        words = {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf", "30",
                 "-b:v", "0"};
    else
        words = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"};
    words.insert(words.end(), {"-pix_fmt", "yuv420p"});
    if (withMusic) {
        if (container == "webm")
            words.insert(words.end(), {"-c:a", "libopus", "-b:a", "160k"});
        else
            words.insert(words.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    if (container == "mp4")
        words.insert(words.end(), {"-movflags", "+faststart"});
    return words;
}

// The last line ffmpeg wrote, for a failure's one line.
std::string lastLine(std::FILE* log)
{
    if (!log)
        return "";
    std::rewind(log);
    std::string text;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, log)) > 0)
        text.append(chunk, count);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.substr(text.find_last_of("\r\n") + 1);
}

}  // namespace

VideoEncoder::VideoEncoder(const CaptureTarget& videoTarget, int frameWidth, int frameHeight,
                           const std::string& musicFile, bool replace)
    : target(videoTarget), width(frameWidth), height(frameHeight), music(musicFile), overwrite(replace)
{
}

VideoEncoder::~VideoEncoder()
{
    abandon();
}

bool VideoEncoder::check()
{
    if (width % 2 != 0 || height % 2 != 0) {
        report("vorn: a video's width and height must be even, not " + std::to_string(width) + "x" +
               std::to_string(height));
        return false;
    }
    if (isFolder(target.path)) {
        errno = EISDIR;
        return reportSystemFailure(target.path);
    }
    if (pathExists(target.path) && !overwrite) {
        report("vorn: " + target.path + " exists already: give --overwrite to replace it");
        return false;
    }
    if (!canCreateIn(folderOf(target.path)))
        return false;
    if (!programOnPath(encoderProgram)) {
        report(std::string("vorn: cannot make a video without the program ") + encoderProgram +
               " (Debian package ffmpeg); PNG frames need no encoder");
        return false;
    }
    // Like the player, a show whose music it would refuse goes on silent.
    if (!music.empty() && !musicLoadsAsInPlayer(music))
        music.clear();
    return true;
}

std::vector<std::string> VideoEncoder::arguments(const CaptureClock& clock) const
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Without -xerror ffmpeg reports a file it could not finish writing (a
    // full disk) and still ends with status 0.
    std::vector<std::string> words = {encoderProgram, "-hide_banner", "-nostdin", "-loglevel", "error", "-xerror", "-y",
                                      "-f", "rawvideo", "-pix_fmt", "rgb0", "-s", size, "-framerate",
                                      std::to_string(clock.fps), "-i", "pipe:0"};
    if (!music.empty()) {
        // The music starts where the capture starts and lasts no longer than the frames.
        const uint64_t lengthMs = (clock.frameCount() * 1000 + static_cast<uint64_t>(clock.fps) - 1) /
                                  static_cast<uint64_t>(clock.fps);
        words.insert(words.end(), {"-ss", secondsNumber(clock.startMs), "-t", secondsNumber(lengthMs), "-i", "file:" + music, "-map",
                                   "0:v", "-map", "1:a"});
    }
    const std::vector<std::string> codecs = codecArguments(target.container, !music.empty());
    words.insert(words.end(), codecs.begin(), codecs.end());
    // "file:" keeps ffmpeg from reading a colon in a name as a protocol.
    words.insert(words.end(), {"-f", target.container, "file:" + partialFile});
    return words;
}

bool VideoEncoder::open(const CaptureClock& clock)
{
    std::string name = target.path + ".partial-XXXXXX";
    const int file = mkstemp(name.data());
    if (file < 0)
        return reportSystemFailure(target.path);
    // mkstemp makes the file for its owner alone; the video gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(file, 0666 & ~mask);
    close(file);
    partialFile = name;
    return start(arguments(clock));
}

// Starts ffmpeg in a process group of its own, so that Ctrl-C at the
// terminal reaches only the player, which then stops it.
bool VideoEncoder::start(const std::vector<std::string>& words)
{
    int ends[2];
    encoderLog = std::tmpfile();
    if (!encoderLog || pipe2(ends, O_CLOEXEC) != 0)
        return reportSystemFailure(target.path);
    const int logFd = fileno(encoderLog);
    fcntl(logFd, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, logFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, logFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    std::vector<std::string> copies = words;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failure = posix_spawnp(&encoder, encoderProgram, &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    pipeToEncoder = ends[1];
    if (failure != 0) {
        encoder = -1;
        report(std::string("vorn: cannot start ") + encoderProgram + ": " + std::strerror(failure));
        return false;
    }
    return true;
}

bool VideoEncoder::write(const uint8_t* pixels)
{
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    size_t done = 0;
    while (done < total) {
        const ssize_t count = ::write(pipeToEncoder, pixels + done, total - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // ffmpeg has ended: its own words say why.
            if (waitForEncoder())
                report(std::string("vorn: ") + encoderProgram + " stopped reading the frames of " + target.path);
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

bool VideoEncoder::waitForEncoder()
{
    if (pipeToEncoder >= 0)
        close(pipeToEncoder);
    pipeToEncoder = -1;
    int status = 0;
    while (encoder > 0 && waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
    }
    encoder = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::string why = lastLine(encoderLog);
    if (why.empty())
        why = WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status))
                                  : "exit status " + std::to_string(WEXITSTATUS(status));
    report(std::string("vorn: ") + encoderProgram + " could not make " + target.path + ": " + terminalSafe(why));
    return false;
}

bool VideoEncoder::finish()
{
    if (!waitForEncoder()) {
        abandon();
        return false;
    }
    if (std::rename(partialFile.c_str(), target.path.c_str()) != 0) {
        reportSystemFailure(target.path);
        abandon();
        return false;
    }
    partialFile.clear();
    bytes = fileBytes(target.path);
    if (encoderLog)
        std::fclose(encoderLog);
    encoderLog = nullptr;
    return true;
}

// Stops ffmpeg at once: whatever it would still write is not wanted.
void VideoEncoder::stopEncoder()
{
    if (pipeToEncoder >= 0)
        close(pipeToEncoder);
    pipeToEncoder = -1;
    if (encoder > 0) {
        kill(encoder, SIGKILL);
        while (waitpid(encoder, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    encoder = -1;
}

void VideoEncoder::abandon()
{
    stopEncoder();
    if (!partialFile.empty())
        std::remove(partialFile.c_str());
    partialFile.clear();
    if (encoderLog)
        std::fclose(encoderLog);
    encoderLog = nullptr;
}
