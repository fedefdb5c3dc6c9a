// vorn --check on small broken and suspicious shows, with no X display: the
// exact lines it prints and its exit status, and whether it agrees with the
// player about start-up failing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/CheckRun.h"
#include "support/ExampleShowFiles.h"
#include "support/TempDir.h"

namespace {

// How long runPlayer lets the real player run on a case's show; every show here that starts up
// lasts at most 1.3 s, so most of this is margin for start-up under a virtual display.
const int playerTimeoutMs = 20000;

// One entry of the table below; name becomes the suffix of the test's name, so it must be made of
// letters and digits and differ from every other case's name.
struct CheckCase {
    const char* name;
    // The text of data/script.txt; an empty string writes no script at all, which the NoScript
    // case needs to get "Could not open script file".
    std::string script;
    // It ends with the summary line and its newline, and messages stand in the order --check
    // prints them; in TimesOutOfRange, for example, -1000 ms reads as 4294966296 ms, 2^32 minus
    // 1000, and a time past 2^31 ms is held at 2147483647.
    std::string output;  // everything --check writes on standard output
    // The expected exit status: 1 whenever the summary counts an error, 0 otherwise; with --strict
    // a warning alone gives 1 as well, as StrictFailsOnWarnings shows.
    int status;
    // Only cases that keep exactly this default are also played, since the comparison with the
    // player is made for plain --check alone.
    std::vector<std::string> arguments = {"--check"};
};

// Lets googletest print a failing parameter as its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CheckCase& c)
{
    return out << c.name;
}

// The show folder of a case: the files of the guide's small show, music
// of 0.2 s, a WAV test tone, the ship model without its last 20 bytes, and
// the case's script, if it has one.
std::string cutShort(const std::string& bytes, size_t cut)
{
    // Drops the last cut bytes of a file's contents; the DamagedModel expectation, a file that
    // ends inside a chunk claiming to go on for ten more bytes, rests on exactly 20 bytes being
    // cut from the ship model.
    return bytes.substr(0, bytes.size() - cut);
}

// Fills the show folder in a fixed order: the example files, then the generated music, then the
// cut model, then the case's script; as NoScript expects no script file, only the last step puts
// data/script.txt there.
void writeShow(const TempDir& dir, const std::string& script)
{
    // Built once, by the first writeShow call of the process, so sox and the tone writer run once
    // for all cases; a failure there is recorded in that first test only, and later cases reuse
    // whatever was read then.
    static const std::map<std::string, std::string> music = [] {
        // The generated files only need to exist until they are read into the map below.
        TempDir scratch;
        const std::string shortMusic = scratch.path() + "/short.ogg";
        // sox with no input file (-n) synthesises 0.2 s of a 440 Hz sine at 44100 Hz in two
        // channels; MusicShorterThanTheShow expects exactly that 0.2 s against a 0.5 s show. The
        // single quotes keep the path one word for the shell.
        const std::string command = "sox -n -r 44100 -c 2 '" + shortMusic + "' synth 0.2 sine 440 vol 0.2";
        // std::system gives 0 only when the command ran and exited with 0, so any other result, a
        // missing sox included, fails here with the hint.
        EXPECT_EQ(std::system(command.c_str()), 0) << "needs sox";
        // A WAV file for WaveMusicCannotStartLater, whose expected warning says a start position
        // cannot be set for this kind of music.
        const std::string wave = scratch.path() + "/tone.wav";
        // Fails the case that builds the map if the tone cannot be written.
        EXPECT_TRUE(writeTestTone(wave));
        // Keys are paths inside a show folder and values the files' bytes, so they are written the
        // same way as the example files.
        return std::map<std::string, std::string>{{"data/short.ogg", readWholeFile(shortMusic)},
                                                  {"data/tone.wav", readWholeFile(wave)}};
    }();
    // The guide's show supplies, among others, data/music.ogg, data/logo.png and data/ship.3ds,
    // whose two materials with the texture maps hull.png and glass.png the model cases describe.
    for (const auto& [path, contents] : exampleShowFiles())
        dir.write(path, contents);
    // Written after the example files, so in every case these two paths hold the generated music.
    for (const auto& [path, contents] : music)
        dir.write(path, contents);
    // at throws std::out_of_range if the example files have no data/ship.3ds, which fails every
    // case instead of writing a model cut from nothing.
    dir.write("data/cut.3ds", cutShort(exampleShowFiles().at("data/ship.3ds"), 20));
    if (!script.empty())
        dir.write("data/script.txt", script);
}

const std::string music = "Header\n  music = data/music.ogg\nEnd\n";
const std::string logo = "Resources\n  logo = image data/logo.png\nEnd\nObjects\n  logo = layer logo\nEnd\n";

// Each expected output is compared verbatim: the file and line of every message, their order, the
// notes under them and the closing summary, so adding or removing a line in a script moves every
// later number. Bar.beat times count four beats a bar: at 600 bpm a beat is 0.1 s, so #1, read as
// bar 1 plus 1 beat, is five beats, #1.1 at 0.5 s, and the 1 s show is 10 beats, "2 bars 2 beats".
// At 120 bpm the same 0.3 s end is #0.0.6.
const CheckCase cases[] = {
    {"CurvedRampsAreCountedAndCheckedAgainstRanges",
     music +
         "Resources\n  logo = image data/logo.png\nEnd\nObjects\n  logo = layer logo\n  cam = camera ()\nEnd\n"
         "Script\n  @0 enable (logo cam)\n  @0 logo.alpha = 0 to 1 in @0.1 using bezier (-0.5 1)\n"
         "  @0.1 logo.alpha = 1 to 0.5 in @0.1 using catmull (0 0.5)\n"
         "  @0 cam.fovy = 60 to 170 in @0.2 using catmull (-100 -100)\n"
         "  @0.2 cam.fovy = 170 to 60 in @0.1 using catmull (-300 -300)\n"
         "  @0 logo.zoom = 10 to 20 in @0.1 using bezier (10)\n  @0 cam.pos.z = 0 to 1 in @0.1 using catmull (0 x)\n"
         "  @0.3 end\nEnd\n",
     // The curves reach -0.102, 1.0093, 174.8 (inside its range) and 189.3.
     "data/script.txt:13: warning: the curve of logo.alpha falls to -0.102, outside the range 0 to 1 of a layer's "
     "alpha: @0 logo.alpha = 0 to 1 in @0.1 using bezier (-0.5 1)\n"
     "data/script.txt:14: warning: the curve of logo.alpha rises to 1.01, outside the range 0 to 1 of a layer's "
     "alpha: @0.1 logo.alpha = 1 to 0.5 in @0.1 using catmull (0 0.5)\n"
     "data/script.txt:16: warning: the curve of cam.fovy rises to 189, outside the range 0 to 180 of a camera's "
     "fovy: @0.2 cam.fovy = 170 to 60 in @0.1 using catmull (-300 -300)\n"
     "data/script.txt:17: error: Bezier ramp needs two values, got 1: @0 logo.zoom = 10 to 20 in @0.1 using bezier "
     "(10)\n"
     "data/script.txt:17: note: using bezier (p q) takes two numbers in parentheses: the two control values\n"
     "data/script.txt:18: error: Catmull ramp value is not a number: x: @0 cam.pos.z = 0 to 1 in @0.1 using "
     "catmull (0 x)\n"
     "data/script.txt:18: note: using catmull (p q) takes two numbers in parentheses: the value before the "
     "ramp's first value and the value after its second\n"
     "2 errors, 3 warnings; 2 objects, 10 keys (4 curved ramps), 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"ValuesNoFloatHoldsAreWarnedOfWithTheirLine",
     music + "Resources\n  logo = image data/logo.png\nEnd\nObjects\n  logo = layer logo\n  cam = camera ()\nEnd\n"
             "Script\n  @0 enable (logo cam)\n"
             "  @0 logo.alpha = 0 to 1 in @0.1 using bezier (1000000000000000000000000000000000000000 "
             "-1000000000000000000000000000000000000000)\n"
             "  @0 cam.fovy = 0 to 1 in @0.1 using catmull (1000000000000000000000000000000000000000 2)\n"
             "  @0 logo.zoom = 11000000000000000000000000000000000000000\n"
             "  @0 logo.offset.x = 0 to -1000000000000000000000000000000000000000 in @0.1\n"
             "  @0.3 end\nEnd\n",
     "data/script.txt:13: warning: the curve of logo.alpha is not a number (nan) somewhere: a parameter holds numbers "
     "up to 3.4e38 either side of 0: @0 logo.alpha = 0 to 1 in @0.1 using bezier "
     "(1000000000000000000000000000000000000000 -1000000000000000000000000000000000000000)\n"
     "data/script.txt:14: warning: the curve of cam.fovy reaches -inf: a parameter holds numbers up to 3.4e38 "
     "either side of 0: @0 cam.fovy = 0 to 1 in @0.1 using catmull (1000000000000000000000000000000000000000 2)\n"
     "data/script.txt:15: warning: the key of logo.zoom reaches inf: a parameter holds numbers up to 3.4e38 either "
     "side of 0: @0 logo.zoom = 11000000000000000000000000000000000000000\n"
     "data/script.txt:16: warning: the ramp of logo.offset.x reaches -inf: a parameter holds numbers up to 3.4e38 "
     "either side of 0: @0 logo.offset.x = 0 to -1000000000000000000000000000000000000000 in @0.1\n"
     "0 errors, 4 warnings; 2 objects, 9 keys (2 curved ramps), 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"Clean", music + logo + "Script\n  #0.0 enable logo\n  #0.0 logo.alpha = 0 to 1 in #0.1\n  @0.3 end\nEnd\n",
     "0 errors, 0 warnings; 1 object, 3 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n", 0},
    {"EveryLineNotOnlyTheFirst",
     "Header\n  music = data/music.ogg\n  Title = \"Party\"\n  bpm 120\nEnd\n"
     "Resources\n  logo = image data/logo.png\n  sky = image (data/sky.png -mirror)\nEnd\n"
     "Objects\n  logo = layer logo\n  cam = camera\nEnd\n"
     "Script\n  #0.0 enable logo\n  #0.0 logo.alpha = 0 to\n  #0.0 logo.zoom = 50\n  0.1 logo.zoom = 60\n"
     "  @0.3 end\nEnd\n",
     "data/script.txt:3: error: Undeclared identifier: Title = \"Party\"\n"
     "data/script.txt:3: note: did you mean 'title'?\n"
     "data/script.txt:4: error: Syntax error: bpm 120\n"
     "data/script.txt:4: note: a header line needs '=' between 'bpm' and '120'\n"
     "data/script.txt:4: note: did you mean: bpm = 120\n"
     "data/script.txt:8: error: Unknown switch: -mirror: sky = image (data/sky.png -mirror)\n"
     "data/script.txt:12: error: Syntax error: cam = camera\n"
     "data/script.txt:12: note: an object without arguments is declared with an empty group: ()\n"
     "data/script.txt:12: note: did you mean: cam = camera ()\n"
     "data/script.txt:16: error: Syntax error: #0.0 logo.alpha = 0 to\n"
     "data/script.txt:16: note: a ramp goes on after 'to': #0.0 logo.alpha = 0 to <number> in <duration>\n"
     "data/script.txt:18: error: Syntax error: 0.1 logo.zoom = 60\n"
     "data/script.txt:18: note: a time starts with '#' (bar.beat) or '@' (seconds): '#0.1', or '@0.1' for 0.1 "
     "seconds\n"
     "data/script.txt:18: note: did you mean: #0.1 logo.zoom = 60\n"
     "6 errors, 0 warnings; 1 object, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"SubScriptErrorNamesItsRun",
     music + logo +
         "Script\n  #0.0 enable logo\n  #0.0 run (fade logo.alpha #0.1)\n  #0.1 run (fade logo.zoom)\n"
         "  #0.2 run (fade logo.rotate #0.1)\n  @0.3 end\nEnd\nSub:fade\n  #0.0 %0 = 0 to 1 in %1\nEnd\n",
     "data/script.txt:18: error: Parameter undeclared: #0.0 %0 = 0 to 1 in %1\n"
     "data/script.txt:18: note: %1 is missing: the run gives 1 argument (%0 = logo.zoom)\n"
     "data/script.txt:13: note: Sub:fade is run here: #0.1 run (fade logo.zoom)\n"
     "data/script.txt:18: warning: keyed at #0.2 (2 s), after the show's end at #0.0.3 (0.3 s): it never shows: #0.0 "
     "%0 = 0 to 1 in %1\n"
     "data/script.txt:14: note: Sub:fade is run here: #0.2 run (fade logo.rotate #0.1)\n"
     "data/script.txt:15: note: the show ends here: @0.3 end\n"
     "1 error, 1 warning; 1 object, 5 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"TimeOrderAndTracks",
     music + logo +
         "Script\n  #0.0 enable logo\n  #0.2 logo.zoom = 50\n  #0.1 logo.zoom = 80\n  #0.2 disable logo\n"
         "  #0.1 enable logo\n  #0.2 track 0 to display\n  #0.1 track 0 to buffer\n  #0.0 enable (3 logo)\n"
         "  @0.3 end\nEnd\n",
     "data/script.txt:13: error: Script is not in time order: #0.1 logo.zoom = 80\n"
     "data/script.txt:13: note: logo.zoom has a key at 2000 ms already; this one is at 1000 ms\n"
     "data/script.txt:12: note: the line it must follow, keyed up to #0.2 (2 s): #0.2 logo.zoom = 50\n"
     "data/script.txt:15: error: Script is not in time order: #0.1 enable logo\n"
     "data/script.txt:15: note: logo is switched in track 0 at 2000 ms already; this one is at 1000 ms\n"
     "data/script.txt:14: note: the line it must follow, keyed up to #0.2 (2 s): #0.2 disable logo\n"
     "data/script.txt:17: error: Script is not in time order: #0.1 track 0 to buffer\n"
     "data/script.txt:17: note: track 0 is routed at 2000 ms already; this one is at 1000 ms\n"
     "data/script.txt:16: note: the line it must follow, keyed up to #0.2 (2 s): #0.2 track 0 to display\n"
     "data/script.txt:18: error: track id out of bounds: #0.0 enable (3 logo)\n"
     "data/script.txt:18: note: the show has 1 track, 0 to 0 (the header has no tracks line)\n"
     "data/script.txt:12: warning: keyed at #0.2 (2 s), after the show's end at #0.0.3 (0.3 s): it never shows: #0.2 "
     "logo.zoom = 50\n"
     "data/script.txt:19: note: the show ends here: @0.3 end\n"
     "data/script.txt:14: warning: keyed at #0.2 (2 s), after the show's end at #0.0.3 (0.3 s): it never shows: #0.2 "
     "disable logo\n"
     "data/script.txt:19: note: the show ends here: @0.3 end\n"
     "data/script.txt:16: warning: keyed at #0.2 (2 s), after the show's end at #0.0.3 (0.3 s): it never shows: #0.2 "
     "track 0 to display\n"
     "data/script.txt:19: note: the show ends here: @0.3 end\n"
     "4 errors, 3 warnings; 1 object, 4 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"UndeclaredNamesGetSuggestions",
     "Header\n  music = data/music.ogg\n  tarcks = 2\nEnd\n"
     "Resources\n  logo = image data/logo.png\n  alias = reference lgo\nEnd\n"
     "Objects\n  logo = layer logo\n  bg = layer lgoo\nEnd\n"
     "Script\n  #0.0 enable (logo bg)\n  #0.0 lgo.alpha = 1\n  #0.0 logo.alfa = 1\n  #0.0 run fdae\n  @0.3 end\nEnd\n"
     "Sub:fade\n  #0.0 logo.zoom = 50\nEnd\n",
     "data/script.txt:3: error: Undeclared identifier: tarcks = 2\n"
     "data/script.txt:3: note: did you mean 'tracks'?\n"
     "data/script.txt:7: warning: Image 'lgo' not declared in Resources block: alias = reference lgo\n"
     "data/script.txt:7: note: 'lgo' is not declared; did you mean 'logo'?\n"
     "data/script.txt:11: warning: Image 'lgoo' not declared in Resources block: bg = layer lgoo\n"
     "data/script.txt:11: note: 'lgoo' is not declared; did you mean 'logo'?\n"
     "data/script.txt:15: error: Undeclared object: lgo: #0.0 lgo.alpha = 1\n"
     "data/script.txt:15: note: did you mean 'logo'?\n"
     "data/script.txt:16: error: Undeclared parameter 'alfa' for object logo: #0.0 logo.alfa = 1\n"
     "data/script.txt:16: note: did you mean 'logo.alpha'?\n"
     "data/script.txt:17: error: Sub script not found: #0.0 run fdae\n"
     "data/script.txt:17: note: did you mean 'fade', the block Sub:fade?\n"
     "4 errors, 2 warnings; 2 objects, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"MissingPictureNamesItsUses",
     music + "Resources\n  logo = image data/missing.png\n  alias = reference logo\nEnd\n"
             "Objects\n  a = layer logo\n  b = layer (alias logo)\nEnd\n"
             "Script\n  #0.0 enable (a b)\n  @0.3 end\nEnd\n",
     "data/script.txt:5: warning: Unable to load an image: Couldn't open data/missing.png: logo = image "
     "data/missing.png\n"
     "data/script.txt:6: note: used here: alias = reference logo\n"
     "data/script.txt:9: note: used here: a = layer logo\n"
     "data/script.txt:10: note: used here: b = layer (alias logo)\n"
     "data/script.txt:6: warning: Image 'logo' not declared in Resources block: alias = reference logo\n"
     "data/script.txt:5: note: 'logo' is declared here, but could not be loaded: logo = image data/missing.png\n"
     "data/script.txt:9: warning: Image 'logo' not declared in Resources block: a = layer logo\n"
     "data/script.txt:5: note: 'logo' is declared here, but could not be loaded: logo = image data/missing.png\n"
     "data/script.txt:10: warning: Image 'logo' not declared in Resources block: b = layer (alias logo)\n"
     "data/script.txt:5: note: 'logo' is declared here, but could not be loaded: logo = image data/missing.png\n"
     "0 errors, 4 warnings; 2 objects, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"MissingModelNamesItsUses",
     music + "Resources\n  hull.png = image data/hull.png\n  glass.png = image data/glass.png\nEnd\n"
             "Objects\n  cam = camera ()\n  ship = 3ds data/shipp.3ds\nEnd\n"
             "Script\n  #0.0 enable (cam ship)\n  #0.0 ship.rotate.y = 0 to 90 in @1\n  @0.3 end\nEnd\n",
     "data/script.txt:10: warning: data/shipp.3ds could not be opened: ship = 3ds data/shipp.3ds\n"
     "data/script.txt:10: note: Could not load object 3ds as ship\n"
     "data/script.txt:10: note: data/shipp.3ds does not exist; data/ship.3ds does\n"
     "data/script.txt:13: note: used here: #0.0 enable (cam ship)\n"
     "data/script.txt:14: note: used here: #0.0 ship.rotate.y = 0 to 90 in @1\n"
     "data/script.txt:13: error: Undeclared object: ship: #0.0 enable (cam ship)\n"
     "data/script.txt:10: note: 'ship' is declared here, but could not be made: ship = 3ds data/shipp.3ds\n"
     "data/script.txt:14: error: Undeclared object: ship: #0.0 ship.rotate.y = 0 to 90 in @1\n"
     "data/script.txt:10: note: 'ship' is declared here, but could not be made: ship = 3ds data/shipp.3ds\n"
     "2 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"ModelTexturesAndParameters",
     music + "Resources\n  hull.pgn = image data/hull.png\nEnd\n"
             "Objects\n  cam = camera ()\n  ship = 3ds data/ship.3ds\nEnd\n"
             "Script\n  #0.0 enable (cam ship)\n  #0.0 ship.meshes.2.pos.x = 1\n  @0.3 end\nEnd\n",
     "data/script.txt:9: warning: Image 'hull.png' not declared in Resources block: ship = 3ds data/ship.3ds\n"
     "data/script.txt:9: note: Image 'glass.png' not declared in Resources block\n"
     "data/script.txt:9: note: material 0 (HULL) of data/ship.3ds has the texture map 'hull.png'; did you mean "
     "'hull.pgn'?\n"
     "data/script.txt:9: note: material 1 (GLASS) of data/ship.3ds has the texture map 'glass.png'; declare a resource "
     "of exactly that name\n"
     "data/script.txt:13: error: Undeclared parameter 'meshes.2.pos.x' for object ship: #0.0 ship.meshes.2.pos.x = 1\n"
     "data/script.txt:13: note: data/ship.3ds has 2 meshes (meshes.0 to meshes.1) and 2 materials (materials.0 to "
     "materials.1); vorn --inspect data/ship.3ds lists every parameter\n"
     "1 error, 1 warning; 2 objects, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"DamagedModel",
     music + "Resources\n  hull.png = image data/logo.png\n  glass.png = image data/logo.png\nEnd\n"
             "Objects\n  cam = camera ()\n  cut = 3ds data/cut.3ds\nEnd\n"
             "Script\n  #0.0 enable (cam cut)\n  @0.3 end\nEnd\n",
     "data/script.txt:10: warning: data/cut.3ds is damaged: the file ends at byte 361 inside chunk 0x4130 (face "
     "material group), which claims to end at byte 371; what lies beyond reads as 0; only what was read before is "
     "drawn (vorn --inspect data/cut.3ds shows it): cut = 3ds data/cut.3ds\n"
     "0 errors, 1 warning; 2 objects, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"NeverShownAndDeclaredTwice",
     "Header\n  music = data/music.ogg\n  tracks = 3\nEnd\n"
     "Resources\n  logo = image data/logo.png\n  logo = image data/sky.png\nEnd\n"
     "Objects\n  logo = layer logo\n  bg = layer logo\n  cam = camera ()\n  logo = layer logo\n"
     "  s = sprite ()\nEnd\n"
     "Script\n  #0.0 enable logo\n  #0.0 enable (2 cam)\n  @0.3 end\nEnd\n",
     "data/script.txt:7: warning: 'logo' is declared already: every use finds the first declaration: logo = image "
     "data/sky.png\n"
     "data/script.txt:6: note: the first declaration: logo = image data/logo.png\n"
     "data/script.txt:13: warning: an object named 'logo' is declared already: commands reach that one, and this one "
     "is never drawn: logo = layer logo\n"
     "data/script.txt:10: note: the first declaration: logo = layer logo\n"
     "data/script.txt:14: warning: External plugins are not supported in this version (script tried to load sprite as "
     "s): s = sprite ()\n"
     "data/script.txt:11: warning: 'bg' is never enabled, so it is never drawn: bg = layer logo\n"
     "data/script.txt:3: warning: track 1 is never used: no object is enabled in it: tracks = 3\n"
     "0 errors, 5 warnings; 4 objects, 2 keys, 3 tracks; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"KeysAfterTheEnd",
     "Header\n  music = data/music.ogg\n  bpm = 120\nEnd\n" + logo +
         "Script\n  #0.0 enable logo\n  #0.0 run (late logo.zoom)\n  @0.3 end\n  @0.5 logo.alpha = 0\n"
         "  #1.0 disable logo\nEnd\nSub:late\n  @0.4 %0 = 50\nEnd\n",
     "data/script.txt:15: warning: keyed at #0.1 (0.5 s), after the show's end at #0.0.6 (0.3 s): it never shows: @0.5 "
     "logo.alpha = 0\n"
     "data/script.txt:14: note: the show ends here: @0.3 end\n"
     "data/script.txt:16: warning: keyed at #1.0 (2 s), after the show's end at #0.0.6 (0.3 s): it never shows: #1.0 "
     "disable logo\n"
     "data/script.txt:14: note: the show ends here: @0.3 end\n"
     "data/script.txt:19: warning: keyed at #0.0.8 (0.4 s), after the show's end at #0.0.6 (0.3 s): it never shows: "
     "@0.4 %0 = 50\n"
     "data/script.txt:13: note: Sub:late is run here: #0.0 run (late logo.zoom)\n"
     "data/script.txt:14: note: the show ends here: @0.3 end\n"
     "0 errors, 3 warnings; 1 object, 4 keys, 1 track; 0.3 s long (0 bars 0.6 beats at 120 bpm)\n",
     0},
    {"BarWithoutBeat",
     "Header\n  music = data/music.ogg\n  bpm = 600\nEnd\n" + logo +
         "Script\n  #0.0 enable logo\n  #0.0 logo.alpha = 0 to 1 in #1\n  #2 end\nEnd\n",
     "data/script.txt:13: warning: #1 is bar 1 plus 1 beats, #1.1 (0.5 s); the start of bar 1 is #1.0: #0.0 logo.alpha "
     "= 0 to 1 in #1\n"
     "data/script.txt:14: warning: #2 is bar 2 plus 2 beats, #2.2 (1 s); the start of bar 2 is #2.0: #2 end\n"
     "0 errors, 2 warnings; 1 object, 3 keys, 1 track; 1 s long (2 bars 2 beats at 600 bpm)\n",
     0},
    {"FullscreenWithAValue",
     "Header\n  music = data/music.ogg\n  fullscreen = no\nEnd\n" + logo +
         "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:3: warning: fullscreen = no switches fullscreen on, as any value does; leave the line out for a "
     "window: fullscreen = no\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"BufferNotAPowerOfTwo",
     music + "Resources\n  logo = image data/logo.png\n  halo = buffer (200 150)\n  screen = buffer ()\n"
             "  square = buffer 256\nEnd\nObjects\n  logo = layer logo\nEnd\n"
             "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:6: warning: buffer halo is 200 x 150, not a power of two a side: it fills only part of its 256 x "
     "256 texture: halo = buffer (200 150)\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"MusicShorterThanTheShow",
     "Header\n  music = data/short.ogg\nEnd\n" + logo + "Script\n  #0.0 enable logo\n  @0.5 end\nEnd\n",
     "data/script.txt:2: warning: the music lasts 0.2 s, the show 0.5 s: its last 0.3 s are silent: music = "
     "data/short.ogg\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.5 s long (0 bars 0.5 beats at 60 bpm)\n",
     0},
    {"MissingMusic", "Header\n  music = data/nope.ogg\nEnd\n" + logo + "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:2: warning: Unable to load music: Couldn't open 'data/nope.ogg': music = data/nope.ogg\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"WaveMusicCannotStartLater",
     "Header\n  music = data/tone.wav\nEnd\n" + logo + "Script\n  #0.0 enable logo\n  @1 start\n  @1.3 end\nEnd\n",
     "data/script.txt:2: warning: Unable to set music start position: Position not implemented for music type: "
     "music = data/tone.wav\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm), from #0.1 (1 s) to "
     "#0.1.3 (1.3 s)\n",
     0},
    {"NoMusic", "Header\nEnd\n" + logo + "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt: warning: the header names no music: the show plays silent\n"
     "0 errors, 1 warning; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"TimesOutOfRange",
     music + logo + "Script\n  #0.0 enable logo\n  @-1 logo.alpha = 1\n  @3000000 logo.zoom = 1\n  @0.3 end\nEnd\n",
     "data/script.txt:12: warning: a time before the show's beginning (-1000 ms): the player reads it as 4294966296 "
     "ms, 49.7 days in, so it never comes: @-1 logo.alpha = 1\n"
     "data/script.txt:13: warning: a time past 2^31 ms (24.8 days): the player holds it at 2147483647 ms: @3000000 "
     "logo.zoom = 1\n"
     "0 errors, 2 warnings; 1 object, 3 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0},
    {"MissingBlockAndTooManyTracks",
     "Header\n  music = data/music.ogg\n  tracks = 2000\nEnd\nResources\nEnd\nScript\n  @0.3 end\nEnd\n",
     "data/script.txt:3: error: Too many tracks in header: 2000 (at most 1024): tracks = 2000\n"
     "data/script.txt: error: Could not find Objects block from data/script.txt\n"
     "data/script.txt:6: note: the Objects block is expected after the Resources block, which ends here: End\n"
     "2 errors, 0 warnings; 0 objects, 0 keys, 0 tracks; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"NoScript", "",
     "data/script.txt: error: Could not open script file: data/script.txt\n"
     "1 error, 0 warnings; 0 objects, 0 keys, 1 track; no end: it plays until Escape\n",
     1},
    {"KeyAndRampWords",
     music + logo +
         "Script\n  #0.0 enable logo\n  #0.0 logo.zoom 2\n  #0.0 logo.alpha = 0 1 in #0.1\n"
         "  #0.1 logo.alpha = 1 to 0 #0.1\n  #0.2 logo.alpha = = 1\n  #0.2 logo.rotate = 0 to\n"
         "  #0.2 logo.rotate = 0 To 90 in #0.1\n  @0.3 End\n  logo.zoom #0.3 = 2\n  @0.3 end\nEnd\n",
     "data/script.txt:12: error: Syntax error: #0.0 logo.zoom 2\n"
     "data/script.txt:12: note: a key needs '=' between 'logo.zoom' and '2'\n"
     "data/script.txt:12: note: did you mean: #0.0 logo.zoom = 2\n"
     "data/script.txt:13: error: Syntax error: #0.0 logo.alpha = 0 1 in #0.1\n"
     "data/script.txt:13: note: a ramp needs 'to' between '0' and '1'\n"
     "data/script.txt:13: note: did you mean: #0.0 logo.alpha = 0 to 1 in #0.1\n"
     "data/script.txt:14: error: Syntax error: #0.1 logo.alpha = 1 to 0 #0.1\n"
     "data/script.txt:14: note: a ramp needs 'in' between '0' and '#0.1'\n"
     "data/script.txt:14: note: did you mean: #0.1 logo.alpha = 1 to 0 in #0.1\n"
     "data/script.txt:15: error: Syntax error: #0.2 logo.alpha = = 1\n"
     "data/script.txt:15: note: '=' is one word too many for a key\n"
     "data/script.txt:15: note: did you mean: #0.2 logo.alpha = 1\n"
     "data/script.txt:16: error: Syntax error: #0.2 logo.rotate = 0 to\n"
     "data/script.txt:16: note: a ramp goes on after 'to': #0.2 logo.rotate = 0 to <number> in <duration>\n"
     "data/script.txt:17: error: Syntax error: #0.2 logo.rotate = 0 To 90 in #0.1\n"
     "data/script.txt:17: note: a ramp needs 'to' where the line has 'To' (words are case-sensitive)\n"
     "data/script.txt:17: note: did you mean: #0.2 logo.rotate = 0 to 90 in #0.1\n"
     "data/script.txt:18: error: Syntax error: @0.3 End\n"
     "data/script.txt:18: note: the 'end' command needs 'end' where the line has 'End' (words are case-sensitive)\n"
     "data/script.txt:18: note: did you mean: @0.3 end\n"
     "data/script.txt:19: error: Syntax error: logo.zoom #0.3 = 2\n"
     "data/script.txt:19: note: 'logo.zoom' and '#0.3' stand the other way round in a key\n"
     "data/script.txt:19: note: did you mean: #0.3 logo.zoom = 2\n"
     "8 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"TimesWithoutHashOrAt",
     music + logo +
         "Script\n  #0.0 enable logo\n  0.1 logo.zoom = 60\n  #0.0 logo.alpha = 0 to 1 in 0.1\n"
         "  #0.0 logo.rotate = 0 to 9 in @0.1 using spline (0 1)\n"
         "  #0.1 logo.rotate = 9 to 0 in @0.1 using bezier 0 1\n  0 start\n  @0.3 end\nEnd\n",
     "data/script.txt:12: error: Syntax error: 0.1 logo.zoom = 60\n"
     "data/script.txt:12: note: a time starts with '#' (bar.beat) or '@' (seconds): '#0.1', or '@0.1' for 0.1 "
     "seconds\n"
     "data/script.txt:12: note: did you mean: #0.1 logo.zoom = 60\n"
     "data/script.txt:13: error: Syntax error: #0.0 logo.alpha = 0 to 1 in 0.1\n"
     "data/script.txt:13: note: the duration after 'in' is a time too: '#0.1', or '@0.1' for 0.1 seconds\n"
     "data/script.txt:13: note: did you mean: #0.0 logo.alpha = 0 to 1 in #0.1\n"
     "data/script.txt:14: error: Syntax error: #0.0 logo.rotate = 0 to 9 in @0.1 using spline (0 1)\n"
     "data/script.txt:14: note: 'using' takes 'catmull' or 'bezier'\n"
     "data/script.txt:15: error: Syntax error: #0.1 logo.rotate = 9 to 0 in @0.1 using bezier 0 1\n"
     "data/script.txt:15: note: using bezier (p q) takes two numbers in parentheses\n"
     "data/script.txt:15: note: did you mean: #0.1 logo.rotate = 9 to 0 in @0.1 using bezier (0 1)\n"
     "data/script.txt:16: error: Syntax error: 0 start\n"
     "data/script.txt:16: note: a time starts with '#' (bar.beat) or '@' (seconds): '#0.0', or '@0' for 0 seconds\n"
     "data/script.txt:16: note: did you mean: #0.0 start\n"
     "5 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"DeclarationSyntax",
     "Header\n  music = data/music.ogg\n  title = My Show\n  bpm 60\n  tracks=2\n  bpm = = 60\nEnd\n"
     "Resources\n  logo = image data/logo.png\n  sky = image data/sky.png -repeat\nEnd\n"
     "Objects\n  logo = layer logo\n  bg = layer sky logo\n  cam = camera\n  fg = logo\nEnd\n"
     "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:3: error: Syntax error: title = My Show\n"
     "data/script.txt:3: note: a value with blanks is one word: write it in double quotes\n"
     "data/script.txt:3: note: did you mean: title = \"My Show\"\n"
     "data/script.txt:4: error: Syntax error: bpm 60\n"
     "data/script.txt:4: note: a header line needs '=' between 'bpm' and '60'\n"
     "data/script.txt:4: note: did you mean: bpm = 60\n"
     "data/script.txt:5: error: Syntax error: tracks=2\n"
     "data/script.txt:5: note: '=' stands apart, with a blank on each side\n"
     "data/script.txt:5: note: did you mean: tracks = 2\n"
     "data/script.txt:6: error: Syntax error: bpm = = 60\n"
     "data/script.txt:6: note: '=' is one word too many for a header line\n"
     "data/script.txt:6: note: did you mean: bpm = 60\n"
     "data/script.txt:10: error: Syntax error: sky = image data/sky.png -repeat\n"
     "data/script.txt:10: note: an image takes 'data/sky.png -repeat' as one word: group it in parentheses\n"
     "data/script.txt:10: note: did you mean: sky = image (data/sky.png -repeat)\n"
     "data/script.txt:14: error: Syntax error: bg = layer sky logo\n"
     "data/script.txt:14: note: an object takes 'sky logo' as one word: group it in parentheses\n"
     "data/script.txt:14: note: did you mean: bg = layer (sky logo)\n"
     "data/script.txt:15: error: Syntax error: cam = camera\n"
     "data/script.txt:15: note: an object without arguments is declared with an empty group: ()\n"
     "data/script.txt:15: note: did you mean: cam = camera ()\n"
     "data/script.txt:16: error: Syntax error: fg = logo\n"
     "data/script.txt:16: note: an object needs <kind> between '=' and 'logo'\n"
     "8 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"BlockKeywordSlipsAreOneErrorEach",
     "Header\n  music = data/music.ogg\nEnd\nResources\n  logo = image data/logo.png\nend\n"
     "objects\n  logo = layer logo\nEdn\nScirpt\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:6: error: End in the wrong case: end\n"
     "data/script.txt:6: note: did you mean 'End'?\n"
     "data/script.txt:6: note: the player reads this line as a statement of the Resources block: Syntax "
     "error\n"
     "data/script.txt:7: error: block name in the wrong case: objects\n"
     "data/script.txt:7: note: did you mean 'Objects'?\n"
     "data/script.txt:7: note: the player finds no Objects block: Could not find Objects block from "
     "data/script.txt\n"
     "data/script.txt:9: error: misspelt End: Edn\n"
     "data/script.txt:9: note: did you mean 'End'?\n"
     "data/script.txt:9: note: the player reads this line as a statement of the Objects block: Syntax error\n"
     "data/script.txt:10: error: misspelt block name: Scirpt\n"
     "data/script.txt:10: note: did you mean 'Script'?\n"
     "data/script.txt:10: note: the player finds no Script block: Could not find Script block from "
     "data/script.txt\n"
     "4 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"BlocksWithoutEndAreOneErrorEach",
     music + "Resources\n  logo = image data/logo.png\nObjects\n  logo = layer logo\nEnded\n"
             "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt:6: error: block name inside the Resources block, which has no End: Objects\n"
     "data/script.txt:6: note: put End on a line of its own before this one\n"
     "data/script.txt:6: note: the player reads this line as a statement of the Resources block: Syntax error\n"
     "data/script.txt:8: error: misspelt End: Ended\n"
     "data/script.txt:8: note: did you mean 'End'?\n"
     "data/script.txt:8: note: the player reads this line as a statement of the Objects block: Syntax error\n"
     "2 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"MissingBlockNamesWhereItWasExpected",
     "Header\n  music = data/music.ogg\nEnd\nResources\n  logo = image data/logo.png\nEnd\n"
     "Objs\n  logo = layer logo\nEnd\nScript\n  #0.0 enable logo\n  #0.0 logo.alpha = 1\n  @0.3 end\nEnd\n",
     "data/script.txt: error: Could not find Objects block from data/script.txt\n"
     "data/script.txt:6: note: the Objects block is expected after the Resources block, which ends here: End\n"
     "data/script.txt:7: note: is this line meant to open it? A block starts with a line that is exactly "
     "Objects: Objs\n"
     "data/script.txt:11: note: used here: #0.0 enable logo\n"
     "data/script.txt:12: note: used here: #0.0 logo.alpha = 1\n"
     "1 error, 0 warnings; 0 objects, 0 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"SubScriptOpenerSlip",
     music + logo +
         "Script\n  #0.0 enable logo\n  @0 run (fade logo.alpha)\n  @0.1 run (fade logo.zoom)\n"
         "  @0.2 run (pulse logo.zoom)\n  @0.3 end\nEnd\n"
         "sub:fade\n  #0.0 %0 = 0 to 1 in @0.1\nEnd\nSub: pulse\n  #0.0 %0 = 2\nEnd\n",
     "data/script.txt:17: error: block name in the wrong case: sub:fade\n"
     "data/script.txt:17: note: did you mean 'Sub:fade'?\n"
     "data/script.txt:12: note: the player finds no Sub:fade block for this run: Sub script not found: @0 run "
     "(fade logo.alpha)\n"
     "data/script.txt:13: note: the player finds no Sub:fade block for this run: Sub script not found: @0.1 run "
     "(fade logo.zoom)\n"
     "data/script.txt:20: error: misspelt block name: Sub: pulse\n"
     "data/script.txt:20: note: did you mean 'Sub:pulse'?\n"
     "data/script.txt:14: note: the player finds no Sub:pulse block for this run: Sub script not found: @0.2 run "
     "(pulse logo.zoom)\n"
     "2 errors, 0 warnings; 1 object, 6 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"SuggestionsPreferLetterCaseThenTheNearest",
     "Header\n  music = data/music.ogg\nEnd\nResources\n  logo = image data/Logo.png\n  glow = buffer 256\nEnd\n"
     "Objects\n  flow = layer glow\n  Glow = layer glow\n  logo = layer glow\n  lego = layer glow\nEnd\n"
     "Script\n  #0.0 enable (flow Glow logo lego)\n  #0.0 glow.alpha = 1\n  #0.0 lgo.alpha = 1\n  #0.0 run Fade\n"
     "  @0.3 end\nEnd\nSub:fad\nEnd\nSub:fade\nEnd\n",
     "data/script.txt:5: warning: Unable to load an image: Couldn't open data/Logo.png: logo = image "
     "data/Logo.png\n"
     "data/script.txt:5: note: data/Logo.png does not exist; data/logo.png does\n"
     "data/script.txt:16: error: Undeclared object: glow: #0.0 glow.alpha = 1\n"
     "data/script.txt:16: note: did you mean 'Glow'?\n"
     "data/script.txt:17: error: Undeclared object: lgo: #0.0 lgo.alpha = 1\n"
     "data/script.txt:17: note: did you mean 'lego'?\n"
     "data/script.txt:18: error: Sub script not found: #0.0 run Fade\n"
     "data/script.txt:18: note: did you mean 'fade', the block Sub:fade?\n"
     "3 errors, 1 warning; 4 objects, 4 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"UnreadDeclarationsAreOneErrorEach",
     music + "Resources\n  logo = image data/logo.png\n  sky = image\nEnd\n"
             "Objects\n  logo = layer logo\n  bg = layer sky\n  cam = camera\nEnd\n"
             "Script\n  #0.0 enable (logo bg cam)\n  #0.0 cam.fovy = 50\n  @0.3 end\nEnd\n",
     "data/script.txt:6: error: Syntax error: sky = image\n"
     "data/script.txt:6: note: an image goes on after 'image': sky = image <file>\n"
     "data/script.txt:10: note: used here: bg = layer sky\n"
     "data/script.txt:11: error: Syntax error: cam = camera\n"
     "data/script.txt:11: note: an object without arguments is declared with an empty group: ()\n"
     "data/script.txt:11: note: did you mean: cam = camera ()\n"
     "data/script.txt:14: note: used here: #0.0 enable (logo bg cam)\n"
     "data/script.txt:15: note: used here: #0.0 cam.fovy = 50\n"
     "2 errors, 0 warnings; 2 objects, 2 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"AMissingBlockLineStandsWhereItWasExpected", music + logo + "Timeline\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "data/script.txt: error: Could not find Script block from data/script.txt\n"
     "data/script.txt:9: note: the Script block is expected after the Objects block, which ends here: End\n"
     "data/script.txt:10: note: is this line meant to open it? A block starts with a line that is exactly Script: "
     "Timeline\n"
     "1 error, 0 warnings; 1 object, 0 keys, 1 track; no end: it plays until Escape\n",
     1},
    {"UnreadLinesLeaveNoFollowOnProblems",
     "Header\n  music = data/music.ogg\n  tracks 2\nEnd\nResources\n  logo = image data/logo.png\nEnd\n"
     "Objects\n  logo = layer logo\n  bg = layer logo\n  cam = camera ()\nEnd\n"
     "Script\n  #0.0 enable (1 cam)\n  #0.0 Enable logo\n  #0.0 enable (Bg)\n  @0.3 end\nEnd\n",
     "data/script.txt:3: error: Syntax error: tracks 2\n"
     "data/script.txt:3: note: a header line needs '=' between 'tracks' and '2'\n"
     "data/script.txt:3: note: did you mean: tracks = 2\n"
     "data/script.txt:14: note: used here: #0.0 enable (1 cam)\n"
     "data/script.txt:15: error: Syntax error: #0.0 Enable logo\n"
     "data/script.txt:15: note: the 'enable' command needs 'enable' where the line has 'Enable' (words are "
     "case-sensitive)\n"
     "data/script.txt:15: note: did you mean: #0.0 enable logo\n"
     "data/script.txt:16: error: Undeclared object: Bg: #0.0 enable (Bg)\n"
     "data/script.txt:16: note: did you mean 'bg'?\n"
     "3 errors, 0 warnings; 3 objects, 0 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1},
    {"StrictFailsOnWarnings",
     music + logo + "Script\n  @0.3 end\nEnd\n",
     "data/script.txt:8: warning: 'logo' is never enabled, so it is never drawn: logo = layer logo\n"
     "0 errors, 1 warning; 1 object, 0 keys, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     1,
     {"--check", "--strict"}},
    {"StrictPassesACleanShow",
     music + logo + "Script\n  #0.0 enable logo\n  @0.3 end\nEnd\n",
     "0 errors, 0 warnings; 1 object, 1 key, 1 track; 0.3 s long (0 bars 0.3 beats at 60 bpm)\n",
     0,
     {"--check", "--strict"}},
};

// A value-parameterised suite with no state of its own; each entry of cases becomes one test,
// built from its script alone.
class Check : public ::testing::TestWithParam<CheckCase> {};

// Start-up fails in the player exactly when --check finds an error.
TEST_P(Check, PrintsEveryProblemAndAgreesWithThePlayer)
{
    const CheckCase& c = GetParam();
    // A fresh folder per case, so no file written for one case is seen by another.
    TempDir dir;
    writeShow(dir, c.script);
    // Runs the check with the case's arguments on the folder without an X display; out, err and
    // exitStatus are what that run wrote and returned.
    const PlayerRun checked = runWithoutDisplay(dir.path(), c.arguments);
    // Exact match: one message too many, reworded or out of order fails the case, and googletest
    // shows both texts.
    EXPECT_EQ(checked.out, c.output);
    // Problems go to standard output only; anything written to standard error fails the case.
    EXPECT_EQ(checked.err, "");
    // The status follows the summary: MissingMusic and DamagedModel have only warnings and exit 0,
    // while MissingBlockNamesWhereItWasExpected has one error and exits 1.
    EXPECT_EQ(checked.exitStatus, c.status);

    // Runs with --strict are checked alone: StrictFailsOnWarnings exits 1 on a show whose only
    // problem is a warning, while warning-only shows elsewhere in the table are expected to start
    // up in the player.
    if (c.arguments != std::vector<std::string>{"--check"})
        return;
    // Without DISPLAY the player half is skipped; the expectations above are already recorded, so
    // a skipped case still fails if the check output did not match.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "the player needs an X display (run under xvfb-run)";
    // SDL_AUDIODRIVER=dummy selects SDL's dummy audio driver, so the show plays without a sound
    // device; the timeout bounds a show that does not end by itself.
    const PlayerRun played = runPlayer(dir.path(), playerTimeoutMs, {"SDL_AUDIODRIVER=dummy"});
    // Any status other than 0 or 1 stops this case here and prints the player's standard error,
    // before the two statuses are compared.
    ASSERT_TRUE(played.exitStatus == 0 || played.exitStatus == 1) << played.err;
    // Shows with warnings only must start up and exit 0 as the check does, and a show with an
    // error must fail start-up with 1.
    EXPECT_EQ(played.exitStatus, checked.exitStatus) << played.err;
}

// Names each test after its case; googletest rejects parameter names that repeat or hold
// characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, Check, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<CheckCase>& param) { return param.param.name; });

}  // namespace
