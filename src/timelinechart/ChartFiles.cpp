#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ChartSvg.h"
#include "base/Diagnostics.h"
#include "base/OutputFiles.h"
#include "base/PartialFile.h"
#include "base/PngEncoding.h"
#include "timelinechart/TimelineChart.h"

namespace {

cairo_status_t writeToPartialFile(void* file, const unsigned char* data, unsigned int length)
{
    return static_cast<PartialFile*>(file)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Writes a Cairo RGB24 image as an 8-bit RGB PNG, as fast as libpng goes:
// pictures of flat colours still compress well.
bool writePng(cairo_surface_t* image, PartialFile& file)
{
    cairo_surface_flush(image);
    const PngPixels pixels{cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                           cairo_image_surface_get_height(image),
                           static_cast<size_t>(cairo_image_surface_get_stride(image)), true};
    const auto writeBytes = [&file](const void* data, size_t size) { return file.write(data, size); };
    return encodePng(pixels, writeBytes, PngEncoding{true});
}

// The picture's size, read from the SVG's own width and height.
bool svgSize(RsvgHandle* handle, double& width, double& height)
{
    return rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width >= 1 && height >= 1;
}

// Pixels of a PNG picture in memory of their own. A picture of tens of
// megabytes is first touched page by page, and where a page fault is dear
// (virtual machines) that costs more than drawing it: large pages make
// the faults few.
class PixelMemory {
public:
    PixelMemory(int width, int height)
        : stride(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)),
          bytes(static_cast<size_t>(std::max(stride, 0)) * static_cast<size_t>(height))
    {
        if (stride <= 0 || bytes == 0)
            return;
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        madvise(memory, bytes, MADV_HUGEPAGE);
        pixels = static_cast<unsigned char*>(memory);
        surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
    }
    ~PixelMemory()
    {
        if (pixels)
            munmap(pixels, bytes);
    }
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    // Null when there was no memory for it; the surface is its caller's to destroy, before this.
    cairo_surface_t* image() const { return surface; }

private:
    int stride;
    size_t bytes;
    unsigned char* pixels = nullptr;
    cairo_surface_t* surface = nullptr;
};

// Renders the SVG onto a Cairo surface of its size, PNG or PDF, written
// through the partial file.
class SvgRendering {
public:
    explicit SvgRendering(const std::string& svg)
    {
        GInputStream* stream =
            g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
        handle = rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAG_UNLIMITED, nullptr, &error);
        g_object_unref(stream);
    }
    ~SvgRendering()
    {
        if (handle)
            g_object_unref(handle);
        if (error)
            g_error_free(error);
    }
    SvgRendering(const SvgRendering&) = delete;
    SvgRendering& operator=(const SvgRendering&) = delete;

    // False with `failure` set when it could not be drawn or written.
    bool write(ChartFormat format, PartialFile& file, std::string& failure)
    {
        double width = 0;
        double height = 0;
        if (!handle || !svgSize(handle, width, height))
            return fail(failure, "the picture cannot be read back");
        const PixelMemory memory(format == ChartFormat::Png ? static_cast<int>(width) : 0, static_cast<int>(height));
        if (format == ChartFormat::Png && !memory.image())
            return fail(failure, std::strerror(ENOMEM));
        cairo_surface_t* surface = format == ChartFormat::Png
                                       ? memory.image()
                                       : cairo_pdf_surface_create_for_stream(writeToPartialFile, &file, width, height);
        const bool drawn = draw(surface, width, height, failure);
        cairo_status_t status = CAIRO_STATUS_SUCCESS;
        if (drawn && format == ChartFormat::Png && !writePng(surface, file))
            status = CAIRO_STATUS_WRITE_ERROR;
        cairo_surface_finish(surface);
        if (status == CAIRO_STATUS_SUCCESS)
            status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        if (!drawn)
            return false;
        // Cairo's PDF surface does not always pass on a failed write.
        if (!file.failure().empty())
            return fail(failure, file.failure());
        if (status != CAIRO_STATUS_SUCCESS)
            return fail(failure, cairo_status_to_string(status));
        return true;
    }

private:
    bool draw(cairo_surface_t* surface, double width, double height, std::string& failure)
    {
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return fail(failure, cairo_status_to_string(cairo_surface_status(surface)));
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        const RsvgRectangle viewport = {0, 0, width, height};
        const bool rendered = rsvg_handle_render_document(handle, context, &viewport, &error);
        cairo_destroy(context);
        return rendered || fail(failure, error ? error->message : "the picture cannot be drawn");
    }

    static bool fail(std::string& failure, const std::string& why)
    {
        failure = why;
        return false;
    }

    RsvgHandle* handle = nullptr;
    GError* error = nullptr;
};

}  // namespace

const char* const chartFormatsText = "the timeline is drawn as .svg, .png or .pdf; give a name ending in one of them";

bool chartFormatOf(const std::string& path, ChartFormat& format)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (extension == "svg")
        format = ChartFormat::Svg;
    else if (extension == "png")
        format = ChartFormat::Png;
    else if (extension == "pdf")
        format = ChartFormat::Pdf;
    else
        return false;
    return true;
}

bool writeTimelineChart(const TimelineModel& model, const ChartFile& file, const ChartOptions& options)
{
    ChartFormat format = ChartFormat::Svg;
    if (!chartFormatOf(file.path, format)) {
        reportFromProgram(file.path + ": " + chartFormatsText);
        return false;
    }
    if (!canWriteFile(file.path, file.overwrite))
        return false;
    PartialFile partial(file.path);
    if (!partial.open())
        return reportUncommitted(file.path, partial);
    // Tooltips are for browsers: the rendered formats are drawn without them.
    std::string limited;
    const std::string svg = chartSvg(model, options, format == ChartFormat::Svg, &limited);
    std::string failure;
    const bool written = format == ChartFormat::Svg ? partial.write(svg.data(), svg.size())
                                                    : SvgRendering(svg).write(format, partial, failure);
    if (file.stopped && file.stopped())
        return false;
    if (!written) {
        reportFromProgram(file.path + ": " + (failure.empty() ? partial.failure() : failure));
        return false;
    }
    if (!partial.commit(file.overwrite))
        return reportUncommitted(file.path, partial);
    if (!limited.empty())
        reportFromProgram(file.path + ": " + limited);
    return true;
}
