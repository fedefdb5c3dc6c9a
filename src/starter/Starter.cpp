#include "starter/Starter.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "StarterFiles.h"
#include "base/Diagnostics.h"
#include "base/OutputFiles.h"
#include "base/PartialFile.h"
#include "base/PartialOutput.h"
#include "base/TestHold.h"

namespace fs = std::filesystem;

namespace {

// The new show's folder, absolute, without a slash at its end.
fs::path wholePath(const fs::path& folder)
{
    std::error_code error;
    fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (whole.filename().empty() && whole.has_relative_path())
        whole = whole.parent_path();
    return whole;
}

// The folder's own name, also for "shows/party/" and ".".
std::string showName(const fs::path& folder)
{
    return wholePath(folder).filename().string();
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

// A folder for some of the show's files, registered for removal with them as it is made.
bool makeFolder(const fs::path& path, std::vector<PartialOutput>& made, std::string& why)
{
    const SignalsHeld held;
    if (mkdir(path.c_str(), 0777) != 0) {
        why = "cannot make " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    made.emplace_back(path.string(), PartialOutput::Kind::Folder);
    return true;
}

// The files under `staging`, each named in messages as it will be under `shown`.
bool writeFiles(const fs::path& staging, const fs::path& shown, const ShowFiles& files,
                std::vector<PartialOutput>& made, std::string& why)
{
    for (const auto& [name, bytes] : files) {
        const fs::path path = staging / name;
        const fs::path folder = path.parent_path();
        if (!fs::is_directory(folder) && !makeFolder(folder, made, why))
            return false;
        PartialFile file(path.string());
        if (bytes.empty() || !file.open() || !file.write(bytes.data(), bytes.size()) || !file.commit(false)) {
            why = "cannot write " + (shown / name).string() + ": " +
                  (file.failure().empty() ? "nothing to write" : file.failure());
            return false;
        }
        holdForTest("new-write");
    }
    return true;
}

// Moves what the hidden folder holds into the empty folder `whole`, then
// removes it. The show's files all lie in data/: one rename.
bool moveInto(const fs::path& staging, const fs::path& whole, const fs::path& shown, std::string& why)
{
    std::error_code error;
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, error))
        names.push_back(entry.path().filename());
    for (const fs::path& name : names)
        if (!renameWithoutReplacing(staging / name, whole / name)) {
            why = "cannot make " + (shown / name).string() + ": " + std::strerror(errno);
            return false;
        }
    rmdir(staging.c_str());
    return true;
}

// The files are written into a hidden folder, which a forced end removes,
// and put in place with one rename: an interrupted or failed run leaves no
// half show. A new folder is that hidden one, renamed; into an existing
// empty folder the show's folder of files (data) is moved from a hidden
// folder inside it, so that the folder itself stays as it is.
bool writeShow(const fs::path& folder, const ShowFiles& files, std::string& why)
{
    const fs::path whole = wholePath(folder);
    const bool existing = fs::is_directory(whole);
    const fs::path parent = existing ? whole : whole.parent_path();
    std::error_code error;
    if (!fs::is_directory(parent)) {
        fs::create_directories(parent, error);
        if (error) {
            why = "cannot make " + parent.string() + ": " + error.message();
            return false;
        }
    }
    // The hidden folder is removed once empty: a forced end removes it after
    // the folders in it, which hold the files.
    std::vector<PartialOutput> made;
    std::string pattern = (parent / ".vorn-new-XXXXXX").string();
    {
        const SignalsHeld held;
        if (!mkdtemp(pattern.data())) {
            why = "cannot make a folder in " + parent.string() + ": " + std::strerror(errno);
            return false;
        }
        made.emplace_back(pattern, PartialOutput::Kind::EmptyFolder);
    }
    const fs::path staging = pattern;
    // mkdtemp makes the folder for its owner alone.
    chmod(staging.c_str(), modeAsUmaskLeaves(0777));
    bool written = writeFiles(staging, folder, files, made, why);
    if (written && existing) {
        written = moveInto(staging, whole, folder, why);
    } else if (written && !renameWithoutReplacing(staging, whole)) {
        why = "cannot make " + folder.string() + ": " + std::strerror(errno);
        written = false;
    }
    if (!written)
        fs::remove_all(staging, error);
    for (PartialOutput& output : made)
        output.release();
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
    const std::string shown = terminalSafeLine(options.directory);
    const std::string script = terminalSafeLine((folder / "data" / "script.txt").string());
    std::cout << "A new show in " << shown << ": play it with vorn " << shown << ", rehearse it with vorn -r " << shown
              << ", and change " << script << "." << std::endl;
    return 0;
}
