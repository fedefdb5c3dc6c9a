#include "SvgWriter.h"

#include "SvgText.h"

void SvgWriter::attribute(const char* name, double value)
{
    out += ' ';
    out += name;
    out += "='";
    appendNumber(out, value);
    out += '\'';
}

void SvgWriter::classAttribute(const char* className)
{
    if (*className == '\0') return;
    out += " class='";
    out += className;
    out += '\'';
}

void SvgWriter::title(const std::string& content)
{
    out += "<title>";
    out += xmlText(content);
    out += "</title>";
}

void SvgWriter::line(const char* className, double x1, double y1, double x2, double y2)
{
    out += "<line class='";
    out += className;
    out += '\'';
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
    if (!fill.empty()) out += " fill='" + fill + "'";
    out += "/>\n";
}

void SvgWriter::circle(const char* className, double x, double y, double radius, const std::string& colour,
                       bool filled, const std::string& content)
{
    out += "<circle class='";
    out += className;
    out += '\'';
    attribute("cx", x);
    attribute("cy", y);
    attribute("r", radius);
    out += " stroke='" + colour + "' fill='" + (filled ? colour : std::string("white")) + "'>";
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

void SvgWriter::path(const char* className, const std::string& data, const std::string& stroke)
{
    out += "<path class='";
    out += className;
    out += "' stroke='" + stroke + "' d='" + data + "'/>\n";
}

void SvgWriter::openGroup(const char* className, const std::string& content)
{
    out += "<g class='";
    out += className;
    out += "'>";
    title(content);
    out += '\n';
}

void SvgWriter::closeGroup()
{
    out += "</g>\n";
}
