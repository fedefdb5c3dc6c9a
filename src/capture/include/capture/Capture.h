#pragma once
#include <string>

#include "capture/EncoderArguments.h"
#include "player/ShowOverrides.h"

// What a capture makes. The zero values are a capture at 60 frames a second
// that refuses to replace an existing output.
struct CaptureOptions {
    ShowOverrides show;                             // the size and the start and end; fullscreen means nothing here
    std::string output;                             // OUT as written, for messages
    std::string path;                               // OUT made absolute: the show folder becomes the working folder
    std::string startFolder;                        // the working folder vorn was started in
    int fps = 0;                                    // frames a second; 0: 60
    bool overwrite = false;                         // an existing OUT is replaced
    EncoderQuality quality = EncoderQuality::Fast;  // of a video
};

// `vorn --capture OUT`: renders the show in the working folder without a
// window or X server, frame by frame with a fixed-step clock from its start
// to its end, into a video with its music or into PNG frames. Progress and
// a summary go to standard error. Returns the exit status: 0 once OUT is
// complete; 1, with nothing left behind, when the show cannot be loaded,
// has no end, OUT cannot be written, or the capture is interrupted.
int captureShow(const CaptureOptions& options);
