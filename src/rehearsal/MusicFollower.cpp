/*
 * Chooses what the music player does each frame from whether the show is paused, its time and
 * whether it jumped. wantsLoad starts afresh for another file or a changed signature; heard tells
 * whether the music is in step, paused in place or paused where the show no longer is; seeks is
 * cleared once a seek fails, after which moves restart the music from its start.
 */
#include "rehearsal/MusicFollower.h"

bool MusicFollower::wantsLoad(const std::string& file, const FileSignature& signature)
{
    if (taken && taken->file == file && taken->signature == signature)
        return false;
    taken = Taken{file, signature};
    playable = false;
    heard = Heard::NotYet;
    seeks = true;
    return true;
}

void MusicFollower::loaded(bool isPlayable)
{
    playable = isPlayable;
}

// Music that can be positioned is played from the show's time on resuming
// too, so that it is in step however long it was paused.
MusicMove MusicFollower::follow(bool paused, uint32_t time, bool jumped)
{
    if (!playable)
        return {};
    const Heard was = heard;
    if (paused) {
        if (jumped || was == Heard::NotYet)
            heard = Heard::PausedElsewhere;
        else if (was == Heard::InStep)
            heard = Heard::Paused;
        // Pause is sent once, from NotYet or InStep only.
        return was == Heard::NotYet || was == Heard::InStep ? MusicMove{MusicMove::Pause} : MusicMove{};
    }
    heard = Heard::InStep;
    const bool moved = jumped || was == Heard::NotYet || was == Heard::PausedElsewhere;
    // Example: resuming after a pause in place plays from the show's time while seeks holds, and
    // without it resumes.
    if (moved || (was == Heard::Paused && seeks))
        return seeks ? MusicMove{MusicMove::PlayFrom, time} : MusicMove{MusicMove::Restart};
    if (was == Heard::Paused)
        return {MusicMove::Resume};
    return {};
}

bool MusicFollower::playedFrom(bool positioned)
{
    if (positioned)
        return false;
    // A failed seek ends seeking; true tells the caller to report it, which happens once.
    seeks = false;
    return true;
}
