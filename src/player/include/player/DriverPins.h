#pragma once

// Keeps the graphics driver libraries that are loaded now mapped until the
// process ends, so that closing the display does not unload them. Only the
// sanitizer build does anything: the leak checker names a leak by the
// library it came from, and a library unloaded before the check leaves
// leaks that no suppression can name.
void keepGraphicsDriversLoaded();
