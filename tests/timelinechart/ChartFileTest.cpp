/*
 * Checks the files that writeTimelineChart writes. PNG and PDF output must match the SVG's size
 * and colours. A refused request must leave any existing file as it was and print one diagnostic
 * line. A write cut short by a file size limit must leave no file. Pixels are read back through
 * Cairo image surfaces; the PDF is first rasterised by the external pdftoppm tool. Each case uses
 * its own TempDir, so the folder listing compared at the end holds only what that case produced.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartFixtures.h"
#include "SvgDocument.h"
#include "support/CollectedDiagnostics.h"
#include "support/TempDir.h"
#include "timelinechart/TimelineChart.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const std::string& path)
{
    // Reads the whole file as bytes. If the file cannot be opened, nothing is extracted and the
    // result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Colour {
    int red;
    int green;
    int blue;
};

// "#1f77b4"
Colour parseColour(const std::string& text)
{
    // Skips the leading '#' and reads the rest as hex. For "#1f77b4" the value is 0x1f77b4, giving
    // red 31, green 119 and blue 180.
    const long value = std::strtol(text.c_str() + 1, nullptr, 16);
    return {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
}

// A PNG's size and some of its pixels, read with Cairo.
class PngPicture {
public:
    // On a missing or undecodable file, Cairo returns a surface in an error state rather than
    // null, so callers check readable() before asking for the size or pixels.
    explicit PngPicture(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~PngPicture() { cairo_surface_destroy(surface); }
    // Copying is removed because the destructor destroys the one surface, and two copies would
    // destroy it twice.
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    bool readable() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    Colour at(double x, double y) const
    {
        // Cairo requires a flush before its pixel memory is read directly. The coordinates are
        // truncated to whole pixels: the row starts at y times the stride, and each pixel takes 4
        // bytes.
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + static_cast<int>(y) * cairo_image_surface_get_stride(surface);
        uint32_t pixel = 0;
        // The pixel is copied into a native 32-bit word, so the shifts below pick red, green and
        // blue whatever the byte order. The top byte (alpha) is ignored.
        std::memcpy(&pixel, row + static_cast<int>(x) * 4, 4);
        return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }

private:
    cairo_surface_t* surface;
};

// Each channel may differ by up to 8 from the wanted value, or the expectation fails and names
// what was being checked.
void expectColour(const Colour& seen, const Colour& wanted, const std::string& what)
{
    EXPECT_NEAR(seen.red, wanted.red, 8) << what;
    EXPECT_NEAR(seen.green, wanted.green, 8) << what;
    EXPECT_NEAR(seen.blue, wanted.blue, 8) << what;
}

}  // namespace

// The PNG, and the PDF turned into pixels by pdftoppm at one pixel a point,
// show the enabled span where the SVG puts it, in its colour.
TEST(ChartFile, PngAndPdfShowWhatTheSvgDraws)
{
    // The width is fixed at 1000 so the SVG and both raster files share one geometry.
    const TempDir folder;
    ChartOptions options;
    options.width = 1000;
    const SvgDocument svg(timelineSvg(smallShow(), options));
    const xmlNodePtr root = svg.find("/s:svg")[0];
    const xmlNodePtr span = svg.find("//s:g[@class='span']/s:rect")[0];
    // Takes the centre of the span's rectangle. For x 100 and width 400, spanX is 300.
    const double spanX = SvgDocument::number(span, "x") + SvgDocument::number(span, "width") / 2;
    const double spanY = SvgDocument::number(span, "y") + SvgDocument::number(span, "height") / 2;
    // Moves a quarter of the span's width past its right edge, where the background is expected.
    // With x 100 and width 400 this gives 600.
    const double afterSpanX = SvgDocument::number(span, "x") + SvgDocument::number(span, "width") * 1.25;

    for (const char* extension : {".png", ".pdf"}) {
        const std::string path = folder.path() + "/timeline" + extension;
        // The file is written without overwrite, with the same options as the SVG above, so the
        // sizes can be compared.
        ASSERT_TRUE(writeTimelineChart(smallShow(), {path, false, {}}, options)) << extension;
        std::string picture = path;
        if (std::string(extension) == ".pdf") {
            // At 72 dpi pdftoppm makes one pixel per point. The -singlefile option writes
            // folder/pdf.png with no page-number suffix. The paths are single-quoted for the
            // shell.
            const std::string command = "pdftoppm -r 72 -png -singlefile '" + path + "' '" + folder.path() + "/pdf'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            picture = folder.path() + "/pdf.png";
        }
        const PngPicture pixels(picture);
        ASSERT_TRUE(pixels.readable()) << extension;
        // The width must match exactly, while the height may be off by one pixel.
        EXPECT_EQ(pixels.width(), SvgDocument::number(root, "width")) << extension;
        EXPECT_NEAR(pixels.height(), SvgDocument::number(root, "height"), 1) << extension;
        expectColour(pixels.at(spanX, spanY), parseColour(SvgDocument::attribute(span, "fill")),
                     std::string("the span in the ") + extension);
        expectColour(pixels.at(afterSpanX, spanY), {255, 255, 255}, std::string("after the span in the ") + extension);
    }
}

TEST(ChartFile, RefusalsKeepWhatIsThereAndLeaveNothingBehind)
{
    struct Case {
        const char* name;
        const char* file;
        bool overwrite;
        const char* before;  // the file's contents before, if any
        bool written;
        const char* message;
    };
    // Messages are matched as substrings. So the no-extension case checks only how its message
    // begins, and the missing-folder case checks only how it ends.
    const Case cases[] = {
        {"an existing file is kept", "out.svg", false, "old", false,
         "out.svg exists already: give --overwrite to replace it\n"},
        {"--overwrite replaces it", "out.svg", true, "old", true, ""},
        {"an unknown extension", "out.gif", false, nullptr, false,
         "out.gif: the timeline is drawn as .svg, .png or .pdf; give a name ending in one of them\n"},
        {"no extension", "timeline", false, nullptr, false, "timeline: the timeline is drawn as .svg"},
        {"a folder that is not there", "missing/out.png", false, nullptr, false,
         "/missing: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const TempDir folder;
        const std::string path = folder.path() + "/" + c.file;
        // When before is set, a file with those contents already exists before the call.
        if (c.before)
            folder.write(c.file, c.before);
        CollectedDiagnostics diagnostics;
        EXPECT_EQ(writeTimelineChart(smallShow(), {path, c.overwrite, {}}), c.written) << c.name;
        const std::string said = diagnostics.take();
        // An empty expected message means nothing at all may be reported. Otherwise the report
        // must contain the message and be exactly one line long.
        if (*c.message) {
            EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        } else {
            EXPECT_EQ(said, "") << c.name;
        }
        // A refusal must keep the earlier contents byte for byte.
        if (c.before && !c.written) {
            EXPECT_EQ(contents(path), c.before) << c.name;
        }
        if (c.written) {
            // rfind with a start position of 0 tests only whether the text begins with the XML
            // declaration, so it checks that SVG text was written.
            EXPECT_EQ(contents(path).rfind("<?xml", 0), 0u) << c.name;
        }
        // The folder must hold the named file and nothing else, or nothing at all. This catches
        // leftover temporary files next to the target.
        const std::vector<std::string> left = filesIn(folder.path());
        EXPECT_EQ(left, (c.before || c.written ? std::vector<std::string>{c.file} : std::vector<std::string>{}))
            << c.name;
    }
}

// A write that fails halfway (here: a file size limit far below the
// picture's) leaves neither the picture nor its partial file.
TEST(ChartFile, FailedWriteLeavesNothing)
{
    for (const char* name : {"out.svg", "out.png", "out.pdf"}) {
        const TempDir folder;
        const std::string path = folder.path() + "/" + name;
        // The write runs in a forked child, so the file size limit and the ignored signal apply
        // only there.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Diagnostics are silenced in the child so its failure adds no output to the test run.
            setDiagnosticSink([](const Diagnostic&) {});
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the process.
            std::signal(SIGXFSZ, SIG_IGN);
            // Sets the soft and hard limits to 2048 bytes each, far below the size of any of the
            // three pictures.
            const rlimit limit = {2048, 2048};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The child exits with 0 only when writeTimelineChart reports failure. _exit skips
            // exit handlers and the test framework's teardown in the copied process.
            _exit(writeTimelineChart(smallShow(), {path, false, {}}) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Passes only when the child exited normally after reporting failure. A crash or a claimed
        // success fails.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " was reported written";
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{}) << name;
    }
}
