#pragma once

// SIGINT and SIGTERM end the player promptly at any point. Until the show
// starts playing they end the process at once with exit status 1: nothing
// of a half-loaded show is worth keeping. Once it plays they are only
// noted, and the main loop ends the show as the window's close button does.
void installInterruptHandlers();
void startHonouringInterruptsGracefully();
bool interruptRequested();
