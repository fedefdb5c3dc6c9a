#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "rehearsal/FileWatch.h"

// What the music does next to follow the show.
struct MusicMove {
    enum Kind {
        None,
        Pause,
        Resume,    // where it was paused
        PlayFrom,  // the show's time, `from`
        Restart    // from its beginning: music that cannot be positioned
    };
    Kind kind = None;
    uint32_t from = 0;
};

// Makes a rehearsal's music follow its transport: paused with the show,
// and played from the show's time after a seek, the loop, a show read
// again that moved the time, or a new music file. It only decides: the
// rehearsal carries each decision out on the music and hands the music's
// answers back.
class MusicFollower {
public:
    // The show playing names its music: true when it is to be loaded, that
    // is when it is another file than the one loaded, or that file changed
    // since. Hand the load's answer to loaded().
    bool wantsLoad(const std::string& file, const FileSignature& signature);
    // Whether the music wantsLoad asked for loaded; music that did not
    // follows nothing (the show runs silent).
    void loaded(bool playable);

    // What the music does at this frame, given the transport's state after
    // its update: paused or playing, its time, and whether the time jumped.
    MusicMove follow(bool paused, uint32_t time, bool jumped);
    // The music's answer to PlayFrom: whether it went to the time (when it
    // could not, it plays from its beginning). True when it could not: the
    // rehearsal says so. It is not asked again until another music is
    // loaded, so that is said once for each: from then on a seek restarts
    // the music, and resuming resumes it where it was.
    bool playedFrom(bool positioned);

private:
    struct Taken {
        std::string file;
        FileSignature signature;
    };
    // Where the music is against the show.
    enum class Heard {
        NotYet,          // loaded, not played: it starts at the show's time
        InStep,          // playing with the show
        Paused,          // paused where the show paused
        PausedElsewhere  // paused, and the show's time has jumped since
    };

    std::optional<Taken> taken;
    bool playable = false;
    Heard heard = Heard::NotYet;
    bool seeks = true;
};
