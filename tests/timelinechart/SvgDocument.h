/*
 * Parses an SVG string with libxml2 and answers XPath queries over it, with static helpers that
 * read attributes and text. A failed parse leaves the document null: parsed() then reports false
 * and find returns nothing. The nodes that find returns point into the document and are valid only
 * while this SvgDocument lives.
 */
#pragma once
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <string>
#include <vector>

// An SVG text parsed strictly as XML (no recovery), and the elements an
// XPath (SVG elements as s:NAME) finds in it.
class SvgDocument {
public:
    // Without a recovery flag, any malformed output makes the parse fail. The other flags forbid
    // network access, keep libxml2 from printing errors and warnings, and lift its size limits for
    // very large charts.
    explicit SvgDocument(const std::string& text)
        : document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "chart.svg", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE))
    {
    }
    ~SvgDocument() { xmlFreeDoc(document); }
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    bool parsed() const { return document != nullptr; }

    std::vector<xmlNodePtr> find(const std::string& path) const
    {
        std::vector<xmlNodePtr> nodes;
        if (!document)
            return nodes;
        xmlXPathContextPtr context = xmlXPathNewContext(document);
        // The prefix "s" is bound to the SVG namespace because XPath names without a prefix would
        // not match elements in the default namespace.
        xmlXPathRegisterNs(context, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.c_str(), context);
        if (result && result->nodesetval)
            for (int i = 0; i < result->nodesetval->nodeNr; ++i)
                nodes.push_back(result->nodesetval->nodeTab[i]);
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return nodes;
    }

    static std::string attribute(xmlNodePtr node, const char* name)
    {
        xmlChar* value = xmlGetProp(node, BAD_CAST name);
        // A missing attribute reads as an empty string. number() then throws from std::stod
        // instead of returning a value.
        std::string text = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    }
    static double number(xmlNodePtr node, const char* name) { return std::stod(attribute(node, name)); }
    // The attribute of every node as a number, smallest first.
    static std::vector<double> sortedNumbers(const std::vector<xmlNodePtr>& nodes, const char* name)
    {
        std::vector<double> numbers;
        for (xmlNodePtr node : nodes)
            numbers.push_back(number(node, name));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    static std::string content(xmlNodePtr node)
    {
        // xmlNodeGetContent joins all descendant text. A circle's content is therefore the text of
        // the title inside it.
        xmlChar* value = xmlNodeGetContent(node);
        std::string text = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    }

private:
    xmlDocPtr document;
};
