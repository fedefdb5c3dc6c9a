#include "BlockKeywords.h"

#include <algorithm>
#include <set>

#include "NameSuggestions.h"

namespace {

const std::string subPrefix = "Sub:";

bool isRequiredBlock(const std::string& text)
{
    const std::vector<std::string>& names = requiredBlocks();
    return std::find(names.begin(), names.end(), text) != names.end();
}

bool isOneWord(const std::string& text)
{
    return text.find_first_of(" \t,()\"") == std::string::npos;
}

// The sub-scripts that run lines name, wherever they stand.
std::set<std::string> runNames(const std::vector<std::string>& lines)
{
    std::set<std::string> names;
    for (const std::string& line : lines) {
        const std::string name = subScriptRun(splitTokens(line));
        if (!name.empty() && name[0] != '%')
            names.insert(name);
    }
    return names;
}

// The block keywords the script lacks, each to be taken at most once as
// what a line outside every block was meant to be.
class WantedKeywords {
public:
    explicit WantedKeywords(std::vector<std::string> keywords) : wanted(std::move(keywords)), taken(wanted.size())
    {
        for (const std::string& keyword : wanted)
            lowerCased.add(lowerCase(keyword));
    }

    // The keyword the text was most likely meant to be, in the order
    // wanted: one that differs only in letter case first, then one a slip
    // away; empty when there is none left.
    std::string take(const std::string& text)
    {
        const std::string lower = lowerCase(text);
        size_t meant = wanted.size();
        for (const size_t number : lowerCased.sameIgnoringCase(lower))
            meant = std::min(meant, taken[number] ? wanted.size() : number);
        if (meant == wanted.size())
            lowerCased.within(lower, NameIndex::mostEdits, [&](size_t number, size_t) {
                if (!taken[number] && number < meant && oneSlipApart(text, wanted[number]))
                    meant = number;
            });
        if (meant == wanted.size())
            return "";
        taken[meant] = true;
        return wanted[meant];
    }

private:
    std::vector<std::string> wanted;
    std::vector<bool> taken;
    NameIndex lowerCased;
};

// Calls visit(index, text, inside) for every non-blank line, `inside` when
// the line belongs to a block, as the player would find it; name lines and
// their End lines count as outside.
template <typename Visit>
void walkBlocks(const std::vector<std::string>& lines, Visit visit)
{
    bool inside = false;
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& text = lines[at];
        if (text.empty())
            continue;
        const bool closes = inside && text == "End";
        visit(at, text, inside && !closes);
        if (closes)
            inside = false;
        else if (!inside && isBlockName(text))
            inside = true;
    }
}

}  // namespace

std::string subScriptRun(const TokenList& tokens)
{
    if (tokens.size() != 3 || tokens[1] != "run")
        return "";
    const TokenList items = splitTokens(tokens[2]);
    return items.empty() ? "" : items[0];
}

bool isBlockName(const std::string& text)
{
    return isRequiredBlock(text) || text.compare(0, subPrefix.size(), subPrefix) == 0;
}

const std::vector<std::string>& requiredBlocks()
{
    static const std::vector<std::string> names = {"Header", "Resources", "Objects", "Script"};
    return names;
}

std::vector<KeywordSlip> findKeywordSlips(const std::vector<std::string>& lines)
{
    const std::set<std::string> present(lines.begin(), lines.end());
    std::vector<std::string> missing;
    for (const std::string& name : requiredBlocks())
        if (!present.count(name))
            missing.push_back(name);
    for (const std::string& name : runNames(lines))
        if (!present.count(subPrefix + name))
            missing.push_back(subPrefix + name);
    WantedKeywords wanted(missing);

    std::vector<KeywordSlip> slips;
    std::string openBlock;   // empty outside every block
    size_t lastInBlock = 0;  // the open block's last line so far
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& text = lines[at];
        const int line = static_cast<int>(at) + 1;
        if (text.empty())
            continue;
        if (!openBlock.empty() && isBlockName(text)) {
            // The block above has no End: its last line, when it is a word
            // like End ("Ende"), or else nothing, stands in for it.
            const std::string& last = lines[lastInBlock];
            if (isOneWord(last) && editDistance(lowerCase(last), "end") <= 2)
                slips.push_back(KeywordSlip{static_cast<int>(lastInBlock) + 1, last, "End", openBlock});
            else
                slips.push_back(KeywordSlip{line, text, "End", openBlock, true});
            openBlock = text;
            lastInBlock = at;
            continue;
        }
        if (!openBlock.empty()) {
            const bool slip = text != "End" && isOneWord(text) && oneSlipApart(text, "End");
            if (slip)
                slips.push_back(KeywordSlip{line, text, "End", openBlock});
            if (slip || text == "End")
                openBlock.clear();
            lastInBlock = at;
            continue;
        }
        lastInBlock = at;
        // "Sub: fade" names a block no run can name: a slip, when one is meant.
        const bool runnable = isRequiredBlock(text) || (isBlockName(text) && isOneWord(text));
        const std::string meant = runnable ? "" : wanted.take(text);
        if (meant.empty()) {
            if (isBlockName(text))
                openBlock = text;
            continue;
        }
        slips.push_back(KeywordSlip{line, text, meant, meant});
        openBlock = meant;
    }
    return slips;
}

std::map<int, std::string> keywordsAsMeant(const std::vector<KeywordSlip>& slips)
{
    std::map<int, std::string> texts;
    for (const KeywordSlip& slip : slips)
        if (!slip.missing)
            texts.emplace(slip.line, slip.keyword);
    return texts;
}

std::set<int> blockEndsBefore(const std::vector<KeywordSlip>& slips)
{
    std::set<int> lines;
    for (const KeywordSlip& slip : slips)
        if (slip.missing)
            lines.insert(slip.line);
    return lines;
}

std::vector<DiagnosticNote> missingBlockNotes(const std::string& name, const std::vector<std::string>& lines,
                                              const std::string& file)
{
    const auto lineOf = [&lines](const std::string& text, size_t from) {
        const auto found = std::find(lines.begin() + static_cast<long>(from), lines.end(), text);
        return static_cast<size_t>(found - lines.begin());
    };
    const auto place = [&](const std::string& message, size_t at) {
        return DiagnosticNote{message, file, static_cast<int>(at) + 1, lines[at]};
    };
    std::vector<DiagnosticNote> notes;
    const std::vector<std::string>& order = requiredBlocks();
    const size_t position = static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
    size_t expectedAt = 0;  // the first line after the block before it
    for (size_t k = position; k-- > 0;) {
        const size_t opener = lineOf(order[k], 0);
        if (opener == lines.size())
            continue;
        const size_t end = lineOf("End", opener + 1);
        notes.push_back(
            end < lines.size()
                ? place("the " + name + " block is expected after the " + order[k] + " block, which ends here", end)
                : place("the " + name + " block is expected after the " + order[k] +
                            " block, which has no End: it runs to the end of the file",
                        opener));
        expectedAt = end + 1;
        break;
    }
    for (size_t k = position + 1; notes.empty() && k < order.size(); ++k) {
        const size_t opener = lineOf(order[k], 0);
        if (opener < lines.size())
            notes.push_back(place("the " + name + " block is expected before the " + order[k] + " block", opener));
    }

    // A word alone on a line outside every block was probably meant as a
    // name line: the one spelt most like it, or else the first line where
    // the block was expected ("Obj", "Timeline").
    const auto alone = [](const std::string& text, bool inside) {
        return !inside && !isBlockName(text) && text != "End" && isOneWord(text);
    };
    size_t closest = lines.size();
    size_t standsThere = lines.size();
    bool looked = false;
    size_t best = name.size() / 2 + 1;
    walkBlocks(lines, [&](size_t at, const std::string& text, bool inside) {
        if (!looked && at >= expectedAt) {
            looked = true;
            if (alone(text, inside))
                standsThere = at;
        }
        if (!alone(text, inside))
            return;
        const size_t distance = editDistance(text, name);
        if (distance < best) {
            best = distance;
            closest = at;
        }
    });
    if (closest == lines.size())
        closest = standsThere;
    if (closest < lines.size())
        notes.push_back(
            place("is this line meant to open it? A block starts with a line that is exactly " + name, closest));
    return notes;
}
