/*
 * Builds SVG markup into one string. Each element method writes a tag with its class, its numbers
 * through appendNumber and its script text through xmlText. PathData builds path strings the same
 * way. Titles go inside the element they describe so a browser shows them as its tooltip, and are
 * left out when the writer was made without them.
 */
#include "SvgWriter.h"

#include "SvgText.h"

void SvgWriter::attribute(const char* name, double value)
{
    // Every value is in single quotes. Class names, colours and anchors go in as given; only
    // content and titles pass through xmlText.
    out += ' ';
    out += name;
    out += "='";
    appendNumber(out, value);
    out += '\'';
}

void SvgWriter::classAttribute(const char* className)
{
    if (*className == '\0')
        return;
    out += " class='";
    out += className;
    out += '\'';
}

void SvgWriter::title(const std::string& content)
{
    if (!titles)
        return;
    out += "<title>";
    out += xmlText(content);
    out += "</title>";
}

void SvgWriter::line(const char* className, double x1, double y1, double x2, double y2)
{
    out += "<line";
    classAttribute(className);
    attribute("x1", x1);
    attribute("y1", y1);
    attribute("x2", x2);
    attribute("y2", y2);
    out += "/>\n";
}

void SvgWriter::rect(const char* className, double x, double y, double width, double height, const std::string& fill)
{
    out += "<rect";
    classAttribute(className);
    attribute("x", x);
    attribute("y", y);
    attribute("width", width);
    attribute("height", height);
    if (!fill.empty())
        out += " fill='" + fill + "'";
    out += "/>\n";
}

void SvgWriter::circle(const char* className, double x, double y, double radius, const std::string& colour, bool filled,
                       const std::string& content)
{
    out += "<circle";
    classAttribute(className);
    attribute("cx", x);
    attribute("cy", y);
    attribute("r", radius);
    // A filled dot takes the colour as fill; otherwise it is a ring stroked with the colour around
    // white. The tag stays open so the title sits inside it.
    out += filled ? " fill='" + colour + "'>" : " stroke='" + colour + "' fill='white'>";
    title(content);
    out += "</circle>\n";
}

void SvgWriter::label(const char* className, double x, double y, const std::string& content, const char* anchor)
{
    out += "<text";
    classAttribute(className);
    attribute("x", x);
    attribute("y", y);
    out += " text-anchor='";
    out += anchor;
    out += "'>";
    out += xmlText(content);
    out += "</text>\n";
}

void SvgWriter::path(const char* className, const PathData& data, const std::string& stroke, const std::string& fill)
{
    // An empty path writes nothing.
    if (data.empty())
        return;
    out += "<path";
    classAttribute(className);
    if (!stroke.empty())
        out += " stroke='" + stroke + "'";
    if (!fill.empty())
        out += " fill='" + fill + "'";
    out += " d='" + data.data() + "'/>\n";
}

void PathData::step(char command, std::initializer_list<double> numbers)
{
    text += command;
    bool first = true;
    // Numbers follow the command letter, separated by spaces: moveTo(1.5, 2) gives M1.5 2.
    for (double number : numbers) {
        if (!first)
            text += ' ';
        appendNumber(text, number);
        first = false;
    }
}

void PathData::vertical(double x, double top, double bottom)
{
    moveTo(x, top);
    // A move to the top, then V to the bottom at the same x.
    text += 'V';
    appendNumber(text, bottom);
}

void PathData::dot(double x, double y, double radius)
{
    // One arc cannot make a full circle, since its start and end would coincide. So two
    // half-circle arcs go right by the diameter and back: dot(10, 5, 2) gives M8 5a2 2 0 1 0 4 0a2
    // 2 0 1 0 -4 0.
    moveTo(x - radius, y);
    for (double across : {2 * radius, -2 * radius}) {
        text += 'a';
        appendNumber(text, radius);
        text += ' ';
        appendNumber(text, radius);
        text += " 0 1 0 ";
        appendNumber(text, across);
        text += " 0";
    }
}

void SvgWriter::openGroup(const char* className, const std::string& content)
{
    out += "<g class='";
    out += className;
    out += "'>";
    // The title comes first inside the group, so it covers everything added before closeGroup.
    title(content);
    out += '\n';
}

void SvgWriter::closeGroup()
{
    out += "</g>\n";
}
