#pragma once
#include <string>

// Writes SVG elements into one document text. Coordinates are pixels;
// texts and titles come from a script and are escaped here.
class SvgWriter {
public:
    std::string& text() { return out; }

    void line(const char* className, double x1, double y1, double x2, double y2);
    void rect(const char* className, double x, double y, double width, double height, const std::string& fill = "");
    // A dot in the colour, filled or white inside.
    void circle(const char* className, double x, double y, double radius, const std::string& colour, bool filled,
                const std::string& title);
    // anchor: "start", "middle" or "end".
    void label(const char* className, double x, double y, const std::string& content, const char* anchor = "start");
    void path(const char* className, const std::string& data, const std::string& stroke);

    // A group whose tooltip covers everything in it, until closeGroup.
    void openGroup(const char* className, const std::string& title);
    void closeGroup();

    void raw(const std::string& markup) { out += markup; }

private:
    void attribute(const char* name, double value);
    void classAttribute(const char* className);  // none for an empty name
    void title(const std::string& content);

    std::string out;
};
