/*
 * Splits a Markdown guide into fenced examples and turns each one into a complete script or
 * command line. readGuideExamples walks the fences and hands stderr and check fences to
 * attachExpectation, which attaches them to the example before; every other kind goes to
 * makeExample. scriptOfExample wraps fragments in the FragmentFrame show through framedScript.
 * shellWords splits lines for both argumentsOfExample and readCommandExamples.
 */
#include "GuideExamples.h"

#include <sstream>

namespace {

const std::string fence = "```";

// Where each block of the small show takes a fragment of each kind.
struct FragmentFrame {
    std::string header = "music = data/music.ogg\ntracks = 2\n";
    std::string resources =
        "logo = image data/logo.png\nsky = image data/sky.png\nglow = buffer 256\n"
        "hull.png = image data/hull.png\nglass.png = image data/glass.png\n";
    std::string objects = "logo = layer logo\nbg = layer sky\ncam = camera ()\n";
    std::string commands;
};

std::string framedScript(const FragmentFrame& frame, bool endsItself)
{
    // The last end command wins: the show ends whatever the fragment says.
    return "Header\n" + frame.header + "End\nResources\n" + frame.resources + "End\nObjects\n" + frame.objects +
           "End\nScript\n" + frame.commands + (endsItself ? "@0.5 end\n" : "") + "End\n";
}

GuideExample makeExample(const std::string& kind, const std::string& body, int guideLine)
{
    GuideExample example;
    example.kind = kind;
    example.body = body;
    example.guideLine = guideLine;
    return example;
}

// Fills the last example from the fence info: "stderr exit=1" sets expectedErrors and status 1.
// The fence becomes an "invalid" example instead when no example precedes it, the last one is
// invalid or already has a check, a second stderr fence follows, or "exit=" is missing. So stderr
// then check, each at most once, is the only accepted order.
void attachExpectation(std::vector<GuideExample>& examples, const std::string& info, const std::string& body, int line)
{
    const std::string statusWord = "exit=";
    const size_t status = info.find(statusWord);
    // Only the first five characters are compared, so any info starting with "check" is a check
    // fence.
    const bool check = info.compare(0, 5, "check") == 0;
    if (examples.empty() || examples.back().kind == "invalid" || examples.back().hasCheck ||
        (!check && !examples.back().expectedErrors.empty()) || status == std::string::npos) {
        examples.push_back(
            makeExample("invalid", "stderr or check fence without an example before it or without exit=N", line));
        return;
    }
    const int exitStatus = std::stoi(info.substr(status + statusWord.size()));
    GuideExample& example = examples.back();
    if (check) {
        example.hasCheck = true;
        example.expectedCheck = body;
        example.expectedCheckStatus = exitStatus;
        return;
    }
    example.expectedErrors = body;
    example.expectedStatus = exitStatus;
}

}  // namespace

std::vector<GuideExample> readGuideExamples(const std::string& markdown)
{
    std::vector<GuideExample> examples;
    std::istringstream in(markdown);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.compare(0, fence.size(), fence) != 0)
            continue;
        const std::string info = line.substr(fence.size());
        const int opening = lineNumber;
        std::string body;
        while (std::getline(in, line) && line != fence) {
            ++lineNumber;
            body += line + "\n";
        }
        ++lineNumber;
        const std::string kind = info.substr(0, info.find(' '));
        // Since text fences are skipped, an expectation fence after one still attaches to the
        // example before it.
        if (kind == "text")
            continue;  // what the player prints, shown as it is
        if (kind == "stderr" || kind == "check")
            attachExpectation(examples, info, body, opening);
        else
            examples.push_back(makeExample(kind, body, opening));
    }
    return examples;
}

// Header, resources and objects fragments are added after the frame's defaults, and a commands
// fragment fills the empty Script block. A "vorn" example plays the frame unchanged. Any other
// kind, such as "shell", gives an empty string.
std::string scriptOfExample(const GuideExample& example, bool endsItself)
{
    if (example.kind == "script")
        return example.body;
    FragmentFrame frame;
    const std::string& kind = example.kind;
    if (kind == "header")
        frame.header += example.body;
    else if (kind == "resources")
        frame.resources += example.body;
    else if (kind == "objects")
        frame.objects += example.body;
    else if (kind == "commands")
        frame.commands = example.body;
    else if (kind != "vorn")
        return std::string();
    return framedScript(frame, endsItself);
}

// A quote opens a word and is dropped, so '' yields an empty word, and --start='#0.1' gives
// --start=#0.1. A # starts a comment only between words, so "a#b" stays whole. An unclosed quote
// keeps the rest of the line in the last word.
std::vector<std::string> shellWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote != 0 && c == quote) {
            quote = 0;
        } else if (quote != 0) {
            word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<std::string> argumentsOfExample(const GuideExample& example)
{
    if (example.kind != "vorn")
        return {};
    // Only the body's first line is split; with no newline, npos makes substr take the whole body.
    std::vector<std::string> words = shellWords(example.body.substr(0, example.body.find('\n')));
    if (!words.empty() && words.front() == "vorn")
        words.erase(words.begin());
    return words;
}

// The body's first line follows the opening fence, so guideLine + offset with offset 1 is its line
// in the text. Lines without words, blank or comment only, are skipped.
std::vector<CommandExample> readCommandExamples(const std::string& markdown)
{
    std::vector<CommandExample> commands;
    for (const GuideExample& block : readGuideExamples(markdown)) {
        if (block.kind != "sh")
            continue;
        std::istringstream lines(block.body);
        std::string line;
        for (int offset = 1; std::getline(lines, line); ++offset) {
            std::vector<std::string> words = shellWords(line);
            if (!words.empty())
                commands.push_back(CommandExample{block.guideLine + offset, line, std::move(words)});
        }
    }
    return commands;
}
