/*
 * Writes the starter show's script as one string, with the title put between quotes. The tempo and
 * the bar count come from the shared constants, so the header's bpm, the ramps' length and the
 * fade times agree with the music made at the same tempo. The title is first stripped of the
 * characters that would break its quoted line.
 */
#include "StarterFiles.h"

namespace {

// A title between the script's quotes: a double quote or a backslash would
// end or escape it.
std::string quotable(const std::string& title)
{
    // Keeps every byte from the space upward, so non-ASCII bytes such as UTF-8 pass through. It
    // drops control characters, the newline among them, which would split the quoted line.
    std::string kept;
    for (char c : title)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= ' ')
            kept += c;
    return kept;
}

}  // namespace

std::string starterScript(const std::string& showTitle)
{
    // If nothing is left, for a title made only of quotes or nothing at all, the show is called
    // "New show".
    const std::string title = quotable(showTitle).empty() ? "New show" : quotable(showTitle);
    const std::string bars = std::to_string(starterBars);
    // With four bars, the camera and gem ramps run to #4.0, the title fades out from #3.0, and the
    // show ends at #4.0.
    const std::string lastBar = std::to_string(starterBars - 1);
    return "// " + title +
           ": a new show, made by vorn --new. Play it with vorn and the show's\n"
           "// folder; rehearse it with vorn -r (it is read again whenever you save\n"
           "// this file); check it with vorn --check. The user's guide (docs/script.md,\n"
           "// installed with the player) explains every line; the quoted names below\n"
           "// are its sections. \"//\" starts a comment, to the end of the line.\n"
           "\n"
           "// \"Header\": the window's title, the music, the tempo that #bar.beat\n"
           "// times are read at (\"Times\"): at " +
           std::to_string(starterBeatsPerMinute) +
           " beats per minute a bar of four beats\n"
           "// lasts 2 seconds.\n"
           "Header\n"
           "  title = \"" +
           title +
           "\"\n"
           "  music = data/music.wav\n"
           "  bpm = " +
           std::to_string(starterBeatsPerMinute) +
           "\n"
           "End\n"
           "\n"
           "// \"Pictures\": every picture a layer shows, by name.\n"
           "Resources\n"
           "  titlePicture = image data/title.png\n"
           "End\n"
           "\n"
           "// \"Objects\": drawn in this order. The camera places the view for the\n"
           "// model after it (\"Camera\", \"3ds model\", \"A 3D scene\"); the layer\n"
           "// shows a picture over the whole window (\"Layer\").\n"
           "Objects\n"
           "  cam = camera ()\n"
           "  gem = 3ds data/gem.3ds\n"
           "  title = layer titlePicture\n"
           "End\n"
           "\n"
           "// \"Script\": what happens when. \"Switching objects on and off\",\n"
           "// \"Setting a value\", \"Ramps\", \"Sub-scripts\", \"Start and end\".\n"
           "Script\n"
           "  #0.0 enable (cam gem title)\n"
           "  #0.0 cam.pos.y = 2\n"
           "  #0.0 cam.pos.z = 12 to 6 in #" +
           bars +
           ".0\n"
           "  #0.0 gem.rotate.y = 0 to 360 in #" +
           bars +
           ".0\n"
           "  #0.0 title.blending = 1\n"
           "  #0.0 run (fade title.alpha 0 1 #1.0)\n"
           "  #" +
           lastBar +
           ".0 run (fade title.alpha 1 0 #1.0)\n"
           "  #" +
           bars +
           ".0 end\n"
           "End\n"
           "\n"
           "// A sub-script: its times count from the time of the line that runs it;\n"
           "// %0, %1, ... are the words after its name on that line (\"Sub-scripts\").\n"
           "Sub:fade\n"
           "  #0.0 %0 = %1 to %2 in %3\n"
           "End\n";
}
