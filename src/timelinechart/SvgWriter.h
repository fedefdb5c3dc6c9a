#pragma once
#include <initializer_list>
#include <string>

// The data of an SVG path, built a step at a time.
class PathData {
public:
    void moveTo(double x, double y) { step('M', {x, y}); }
    void lineTo(double x, double y) { step('L', {x, y}); }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) { step('C', {x1, y1, x2, y2, x, y}); }
    // A vertical stroke, as one tick of an axis.
    void vertical(double x, double top, double bottom);
    // A circle, as two arcs.
    void dot(double x, double y, double radius);
    void close() { text += 'Z'; }

    bool empty() const { return text.empty(); }
    const std::string& data() const { return text; }

private:
    void step(char command, std::initializer_list<double> numbers);

    std::string text;
};

// Writes SVG elements into one document text. Coordinates are pixels;
// texts and titles come from a script and are escaped here.
class SvgWriter {
public:
    // Without titles, tooltips are left out.
    explicit SvgWriter(bool withTitles) : titles(withTitles) {}

    std::string& text() { return out; }

    void line(const char* className, double x1, double y1, double x2, double y2);
    void rect(const char* className, double x, double y, double width, double height, const std::string& fill = "");
    // A dot filled with the colour, or a ring of it around white.
    void circle(const char* className, double x, double y, double radius, const std::string& colour, bool filled,
                const std::string& title);
    // anchor: "start", "middle" or "end".
    void label(const char* className, double x, double y, const std::string& content, const char* anchor = "start");
    // A path with the class's look; colours other than "" override it.
    void path(const char* className, const PathData& data, const std::string& stroke = "",
              const std::string& fill = "");

    // A group whose tooltip covers everything in it, until closeGroup.
    void openGroup(const char* className, const std::string& title);
    void closeGroup();

    void raw(const std::string& markup) { out += markup; }

private:
    void attribute(const char* name, double value);
    void classAttribute(const char* className);  // none for an empty name
    void title(const std::string& content);

    bool titles;
    std::string out;
};
