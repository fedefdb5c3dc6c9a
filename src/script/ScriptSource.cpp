/*
 * Holds the script file as a list of cleaned lines and answers three questions about it: a line's
 * text, its tokens, and the lines of a named block. open reads the file once, cuts each line to
 * maxLineLength and passes it through processLine, then applies any replacements stored by
 * replaceLines. The first load and every replacement rebuild the token cache and the index, so
 * tokens and findBlock may only be used on an opened source. A block runs from the line after its
 * name up to the next "End" line or registered break, which it excludes.
 */
#include "script/ScriptSource.h"

#include <algorithm>

#include "base/Diagnostics.h"
#include "base/Files.h"
#include "script/ScriptText.h"

ScriptSource::ScriptSource(std::string fileName) : path(std::move(fileName)) {}

bool ScriptSource::open()
{
    // Later calls return at once, so lines are never read or appended twice.
    if (loaded)
        return true;
    std::string contents;
    std::string failure;
    // Only a regular file is read: a directory cannot be, and a FIFO could
    // keep the reader waiting for ever.
    if (!readRegularFile(path, contents, failure)) {
        const char* reason = existsButIsNotRegularFile(path) ? ": not a regular file" : "";
        report("Could not open script file: " + path + reason);
        return false;
    }
    const std::string_view text = contents;
    // One slot per newline plus one; for "a\nb\n" that is 3 slots for the 2 lines pushed.
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Characters past maxLineLength are dropped, because start then jumps past the newline and
        // not past the cut.
        const size_t length = end - start < maxLineLength ? end - start : maxLineLength;
        lines.push_back(processLine(text.substr(start, length)));
        // A last line without a newline ends with end == size, which stops the loop; an empty file
        // gives no lines.
        start = end + 1;
    }
    loaded = true;
    // This call is needed even with no replacements: it sizes the token cache and builds the index
    // that tokens and findBlock read.
    replaceLines(replacedLines, blockBreaks);
    return true;
}

TokenList ScriptSource::tokens(int index)
{
    Cut& cut = cuts[static_cast<size_t>(index)];
    // A line's split is stored only on its second request, so a line read once keeps no copy; the
    // third and later requests return the stored one.
    if (cut.kept)
        return cut.tokens;
    TokenList tokens = splitTokens(lines[static_cast<size_t>(index)]);
    if (cut.seen) {
        cut.tokens = tokens;
        cut.kept = true;
    }
    cut.seen = true;
    return tokens;
}

void ScriptSource::replaceLines(const std::map<int, std::string>& texts, const std::set<int>& endsBefore)
{
    // Kept so that a later open applies them too.
    replacedLines = texts;
    blockBreaks = endsBefore;
    if (!loaded)
        return;
    for (const auto& [at, text] : texts) {
        // Indices outside the loaded lines are ignored.
        if (at >= 0 && at < lineCount())
            lines[static_cast<size_t>(at)] = text;
    }
    cuts.assign(lines.size(), Cut());  // tokens of the texts read before are gone
    index();
}

void ScriptSource::index()
{
    firstLineOf.clear();
    const int count = static_cast<int>(lines.size());
    nextEnd.assign(lines.size() + 1, count);
    for (int at = count - 1; at >= 0; --at) {
        const bool ends = lines[static_cast<size_t>(at)] == "End" || blockBreaks.count(at) > 0;
        nextEnd[static_cast<size_t>(at)] = ends ? at : nextEnd[static_cast<size_t>(at) + 1];
    }
    for (int at = 0; at < count; ++at) {
        const std::string& text = lines[static_cast<size_t>(at)];
        // emplace keeps the first line of a name that appears twice.
        if (isIndexedName(text))
            firstLineOf.emplace(text, at);
    }
}

bool ScriptSource::isIndexedName(const std::string& name)
{
    // Most lines start with none of the names' first letters.
    if (name.empty() || (name[0] != 'S' && name[0] != 'H' && name[0] != 'R' && name[0] != 'O'))
        return false;
    // compare on the first four characters also handles shorter names, which simply differ.
    return name.compare(0, 4, "Sub:") == 0 || name == "Header" || name == "Resources" || name == "Objects" ||
           name == "Script";
}

int ScriptSource::firstLineEqualTo(const std::string& name) const
{
    // Indexed names come from the map built by index; any other text is found by a scan from the
    // top.
    if (isIndexedName(name)) {
        const auto found = firstLineOf.find(name);
        return found == firstLineOf.end() ? -1 : found->second;
    }
    for (size_t at = 0; at < lines.size(); ++at) {
        if (lines[at] == name)
            return static_cast<int>(at);
    }
    return -1;
}

bool ScriptSource::findBlock(const std::string& name, BlockLines& block)
{
    if (!open())
        return false;
    const int nameLine = firstLineEqualTo(name);
    if (nameLine < 0)
        return false;
    block.first = nameLine + 1;
    // block.first can equal the line count when the name is the last line; nextEnd has that entry,
    // and the block is empty.
    block.end = nextEnd[static_cast<size_t>(block.first)];
    return true;
}

bool ScriptSource::locateBlock(const std::string& name, BlockLines& block)
{
    if (!open())
        return false;
    // findBlock stays silent on a missing name, so only this caller reports it; a failed open has
    // already reported and returned above.
    if (findBlock(name, block))
        return true;
    report("Could not find " + name + " block from " + path);
    return false;
}
