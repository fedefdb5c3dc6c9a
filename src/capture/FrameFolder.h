#pragma once
#include <cstdint>
#include <string>

#include "base/PartialOutput.h"
#include "capture/CaptureTarget.h"

// Where a capture's PNG frames go: a hidden folder beside the frames' folder
// (.partial-capture-XXXXXX in the same parent, so on the same file system),
// which takes the folder's place whole once every frame is written. Under
// the folder's name there is always either what it held before or all the
// new frames, never a mix, and an interrupt at any step says which:
// - before the swap the hidden folder is a partial output, and the folder
//   is as it was;
// - the swap exchanges the two names in one rename (a new folder is renamed
//   into place; a file system that cannot exchange takes two renames, the
//   forced end waiting for both);
// - after it the old folder, under the hidden name, is removed: its frames
//   and the files linked into the new folder before the swap, once what
//   could not be linked (subfolders) is moved across; what is left of it
//   is named.
// An existing folder may hold other files: they are kept, and only the
// frames, files with the target's frame names, are replaced.
// One at a time: a forced end knows of one (see settleOutputOnInterrupt).
class FrameFolder {
public:
    // shown: OUT as the messages name it.
    FrameFolder(const CaptureTarget& target, const std::string& shown);
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // Whether the frames can go where the target says, touching nothing;
    // reports why not. A folder that holds frames is refused unless
    // overwriting; one that cannot be replaced whole (a mount point, or the
    // folder the show or startFolder lies in) is refused.
    bool check(bool overwrite, const std::string& startFolder);
    // Makes the hidden folder.
    bool open();
    // Where the frames are written until complete.
    const std::string& writingFolder() const { return hidden; }
    // Puts the `frames` written in place. False, the folder as it was, when
    // an interrupt came first or the swap failed (reported).
    bool complete(uint64_t frames);
    // Removes what was written, if it is not in place yet.
    void abandon();

private:
    void linkKeptEntries();
    bool swap();
    void moveBackKeptEntries();

    CaptureTarget target;
    std::string shown;
    std::string folder;  // the frames' folder, symbolic links resolved
    std::string hidden;  // empty until open, and again once it is in place
    bool replacing = false;
    PartialOutput registered;  // the hidden folder until the swap
};
