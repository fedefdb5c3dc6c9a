#pragma once
#include <string>
#include <vector>

// One fenced example of the guide, with the diagnostics the guide expects of
// it: the contents of a following "stderr exit=N" fence, or none and status 0.
struct GuideExample {
    std::string kind;  // the fence's first word: script, header, commands, ...
    std::string body;
    int guideLine = 0;  // line of the opening fence in the guide
    std::string expectedErrors;
    int expectedStatus = 0;
    // What `vorn --check` prints for it: the contents of a following
    // "check exit=N" fence (after the stderr fence, if any).
    bool hasCheck = false;
    std::string expectedCheck;
    int expectedCheckStatus = 0;
};

// The examples of a Markdown text in order; "text" fences, which show what
// the player prints, are none. Fences of an unknown kind, and
// stderr or check fences that follow no example, are returned with kind
// "invalid" so that the test reports them.
std::vector<GuideExample> readGuideExamples(const std::string& markdown);

// The complete script an example stands for: a script as it is, a fragment
// inside the small show the guide describes (two tracks; pictures logo, sky,
// hull.png and glass.png, buffer glow; layers logo and bg, camera cam), which ends itself
// unless `endsItself` is false. A "vorn" example is a command line played on that small
// show. Empty for a kind that is no example.
std::string scriptOfExample(const GuideExample& example, bool endsItself = true);

// The arguments of a "vorn" example: the words after "vorn" on its line
// (a word in single quotes keeps its blanks); none for other kinds.
std::vector<std::string> argumentsOfExample(const GuideExample& example);

// A command line of a "sh" fence of a Markdown text: the line's words as a
// shell splits them, without a trailing comment.
struct CommandExample {
    int line = 0;  // in the Markdown text
    std::string text;
    std::vector<std::string> words;
};
std::vector<CommandExample> readCommandExamples(const std::string& markdown);

// A line split as a shell splits it: blanks separate words, single and
// double quotes keep blanks and are dropped, and a word that begins with #
// starts a comment to the end of the line.
std::vector<std::string> shellWords(const std::string& line);
