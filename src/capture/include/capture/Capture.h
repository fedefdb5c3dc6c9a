#pragma once
#include "app/CommandLine.h"

// `vorn --capture OUT`: renders the show in the working folder without a
// window or X server, frame by frame with a fixed-step clock from its start
// to its end, into a video with its music or into PNG frames. Progress and
// a summary go to standard error. Returns the exit status: 0 once OUT is
// complete; 1, with nothing left behind, when the show cannot be loaded,
// has no end, OUT cannot be written, or the capture is interrupted.
int captureShow(const CommandLine& commandLine);
