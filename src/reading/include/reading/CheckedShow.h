#pragma once
#include <cstdint>
#include <memory>

#include "engine/Engine.h"
#include "player/ShowStage.h"
#include "reading/AcceptedCommands.h"
#include "reading/CheckingHost.h"

// The show of the working folder read as `vorn --check` reads it, with no
// window and no X server: the header, every picture decoded and uploaded,
// every model loaded and every texture name it wants looked up, the Script
// block with every sub-script run expanded, the music opened on a silent
// driver and decoded, every line read even after an error, then the checks
// of the whole show. What the reading finds is gathered as problems, not
// reported. A texture larger than CheckingHost::largeTextureBytes is
// described, not made: what the check warns of does not cost it that
// memory. For every mode that reads a show without playing it.
class CheckedShow {
public:
    CheckedShow();
    ~CheckedShow();
    CheckedShow(const CheckedShow&) = delete;
    CheckedShow& operator=(const CheckedShow&) = delete;

    // False, after its line, when there is no OpenGL context without a display.
    bool read();

    const Engine& show() const { return engine; }
    // The problems, the counts and the show's times as its author reads them.
    CheckingHost& host() { return *checkingHost; }
    // The length of the music the player would play, once read; 0 when
    // there is none or it cannot be decoded for measuring.
    uint32_t musicLengthMs() const { return musicMs; }

private:
    ShowStage stage;  // outlives the engine, whose textures need its context
    Engine engine;
    std::unique_ptr<CheckingHost> checkingHost;
    uint32_t musicMs = 0;
};

// The show of the working folder read into `show` as CheckedShow reads it,
// but in the OpenGL context that is current and without the music, for a
// mode that has a window already; `observer` is told of every command the
// engine accepts. What the reading finds is neither reported nor kept.
// False when the show has errors.
bool readShowHere(Engine& show, AcceptedCommandObserver& observer);
