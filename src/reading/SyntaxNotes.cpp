#include "SyntaxNotes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "CheckWords.h"
#include "NameSuggestions.h"
#include "objects/ObjectKinds.h"

namespace {

// Costs of the changes that turn a line into a statement form. A keyword
// of the block standing where a free word goes counts as a change, so that
// "#0.0 enable" reads as an unfinished enable rather than an unfinished
// key; removing a keyword weighs more than other removals, so that
// "#0.0 logo.alpha = 0 to" reads as an unfinished ramp rather than a key
// with a word too many; a keyword replaced by an unlike word counts twice,
// one in the wrong letter case half, so that "#0.0 End" reads as the end
// command rather than an unfinished key; a time standing where a free
// word goes counts half, so that "#0.0 = 1" lacks its object.parameter
// rather than its time.
constexpr int oneChange = 2;
constexpr int caseChange = 1;
constexpr int timeAsWord = 1;
constexpr int keywordAsWord = oneChange;
constexpr int keywordRemoved = 3;
constexpr int keywordChange = 2 * oneChange;
constexpr size_t maxAlignedWords = 24;

// One change, at a word of the line (`at`) and a word of the form (`word`).
struct Change {
    enum class Kind {
        Insert,       // the form's word goes in before the line's word `at`
        Remove,       // the line's word `at` is extra
        Replace,      // the line's word `at` should be the form's word
        Group,        // the line's words from `at` on are one word of the form
        Complete,     // the line stops before the form's word `word`
        SplitEquals,  // the line's word `at` holds "=" without blanks
        Swap          // the line's words `at` and `at` + 1 stand the other way round
    };
    Kind kind;
    size_t at = 0;
    size_t word = 0;
};

// The form a line comes closest to, and how to get there.
struct Reading {
    size_t pattern = 0;
    int cost = 0;
    std::vector<Change> changes;
};

bool isPlaceholder(const std::string& word)
{
    return word == "%s" || word == "%n" || word == "%t";
}

// "a=b" as the three words "a", "=", "b" (without the empty ones).
TokenList equalsApart(const std::string& token)
{
    const size_t at = token.find('=');
    TokenList words;
    if (at > 0)
        words.push_back(token.substr(0, at));
    words.push_back("=");
    if (at + 1 < token.size())
        words.push_back(token.substr(at + 1));
    return words;
}

bool fits(const TokenList& words, const TokenList& pattern)
{
    if (words.size() != pattern.size())
        return false;
    for (size_t at = 0; at < words.size(); ++at)
        if (!fitsPatternWord(words[at], pattern[at]))
            return false;
    return true;
}

class LineReading {
public:
    LineReading(StatementBlock block, const TokenList& lineTokens)
        : tokens(lineTokens), patterns(ScriptParser::statementPatterns(block))
    {
        for (const TokenList& pattern : patterns)
            for (const std::string& word : pattern)
                if (!isPlaceholder(word))
                    keywords.insert(word);
    }

    const TokenList& pattern(size_t index) const { return patterns[index]; }

    Reading closest() const
    {
        Reading best;
        best.cost = -1;
        const auto consider = [&best](const Reading& reading) {
            if (best.cost < 0 || reading.cost < best.cost)
                best = reading;
        };
        if (const auto split = splitEquals())
            consider(*split);
        if (const auto swapped = swap())
            consider(*swapped);
        // Of equally close readings the first: a grouped or unfinished line
        // explains more than a word too many or too few.
        for (size_t p = 0; p < patterns.size(); ++p) {
            if (const auto grouped = group(p))
                consider(*grouped);
            if (const auto completed = complete(p))
                consider(*completed);
            // A line of many more words than any statement is far from all
            // of them; aligning it word by word would only cost time.
            if (tokens.size() <= maxAlignedWords)
                consider(align(p));
        }
        return best;
    }

private:
    int fitCost(const std::string& token, const std::string& word) const
    {
        if (fitsPatternWord(token, word)) {
            if (word != "%s")
                return 0;
            return keywords.count(token) ? keywordAsWord : fitsPatternWord(token, "%t") ? timeAsWord : 0;
        }
        if (isPlaceholder(word))
            return oneChange;
        if (sameIgnoringCase(token, word))
            return caseChange;
        return oneSlipApart(token, word) ? oneChange : keywordChange;
    }

    int removeCost(const std::string& token) const { return keywords.count(token) ? keywordRemoved : oneChange; }

    // Cost of the words [0, count) of the line against the words [0, count)
    // of the form; -1 when one of them does not fit at all.
    int prefixCost(const TokenList& pattern, size_t count) const
    {
        int cost = 0;
        for (size_t at = 0; at < count; ++at) {
            if (!fitsPatternWord(tokens[at], pattern[at]))
                return -1;
            cost += fitCost(tokens[at], pattern[at]);
        }
        return cost;
    }

    // The fewest changes by insertion, removal and replacement of words.
    Reading align(size_t p) const
    {
        const TokenList& pattern = patterns[p];
        const size_t n = tokens.size();
        const size_t m = pattern.size();
        std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, 0));
        for (size_t i = 1; i <= n; ++i)
            cost[i][0] = cost[i - 1][0] + removeCost(tokens[i - 1]);
        for (size_t j = 1; j <= m; ++j)
            cost[0][j] = cost[0][j - 1] + oneChange;
        for (size_t i = 1; i <= n; ++i)
            for (size_t j = 1; j <= m; ++j)
                cost[i][j] = std::min({cost[i - 1][j - 1] + fitCost(tokens[i - 1], pattern[j - 1]),
                                       cost[i - 1][j] + removeCost(tokens[i - 1]), cost[i][j - 1] + oneChange});
        Reading reading{p, cost[n][m], {}};
        for (size_t i = n, j = m; i > 0 || j > 0;) {
            if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + fitCost(tokens[i - 1], pattern[j - 1])) {
                if (!fitsPatternWord(tokens[i - 1], pattern[j - 1]))
                    reading.changes.push_back({Change::Kind::Replace, i - 1, j - 1});
                --i;
                --j;
            } else if (i > 0 && cost[i][j] == cost[i - 1][j] + removeCost(tokens[i - 1])) {
                reading.changes.push_back({Change::Kind::Remove, i - 1, 0});
                --i;
            } else {
                reading.changes.push_back({Change::Kind::Insert, i, j - 1});
                --j;
            }
        }
        std::reverse(reading.changes.begin(), reading.changes.end());
        return reading;
    }

    // Words too many at the end of a form that ends with a free word: one
    // grouped word was meant, unless a keyword stands among them
    // ("bpm = = 120" has a word too many).
    std::optional<Reading> group(size_t p) const
    {
        const TokenList& pattern = patterns[p];
        if (pattern.back() != "%s" || tokens.size() <= pattern.size())
            return std::nullopt;
        const auto grouped = tokens.begin() + static_cast<long>(pattern.size()) - 1;
        if (std::any_of(grouped, tokens.end(), [this](const std::string& token) { return keywords.count(token) > 0; }))
            return std::nullopt;
        const int cost = prefixCost(pattern, pattern.size() - 1);
        if (cost < 0)
            return std::nullopt;
        return Reading{p, cost + oneChange, {{Change::Kind::Group, pattern.size() - 1, pattern.size() - 1}}};
    }

    // A line that stops early.
    std::optional<Reading> complete(size_t p) const
    {
        const TokenList& pattern = patterns[p];
        if (tokens.size() >= pattern.size())
            return std::nullopt;
        const int cost = prefixCost(pattern, tokens.size());
        if (cost < 0)
            return std::nullopt;
        return Reading{p, cost + oneChange, {{Change::Kind::Complete, tokens.size(), tokens.size()}}};
    }

    // "logo.zoom=2": the line reads as a statement once "=" stands apart.
    std::optional<Reading> splitEquals() const
    {
        for (size_t at = 0; at < tokens.size(); ++at) {
            if (tokens[at] == "=" || tokens[at].find('=') == std::string::npos)
                continue;
            TokenList split(tokens.begin(), tokens.begin() + static_cast<long>(at));
            for (const std::string& word : equalsApart(tokens[at]))
                split.push_back(word);
            split.insert(split.end(), tokens.begin() + static_cast<long>(at) + 1, tokens.end());
            for (size_t p = 0; p < patterns.size(); ++p)
                if (fits(split, patterns[p]))
                    return Reading{p, oneChange, {{Change::Kind::SplitEquals, at, 0}}};
            return std::nullopt;
        }
        return std::nullopt;
    }

    // "logo.alpha #0.0 = 1": two neighbours the other way round, after
    // which every word fits its place (no keyword in a free word's).
    std::optional<Reading> swap() const
    {
        for (size_t at = 0; at + 1 < tokens.size(); ++at) {
            TokenList swapped = tokens;
            std::swap(swapped[at], swapped[at + 1]);
            for (size_t p = 0; p < patterns.size(); ++p)
                if (fits(swapped, patterns[p]) && costOf(swapped, patterns[p]) == 0)
                    return Reading{p, oneChange, {{Change::Kind::Swap, at, at}}};
        }
        return std::nullopt;
    }

    int costOf(const TokenList& words, const TokenList& pattern) const
    {
        int cost = 0;
        for (size_t at = 0; at < words.size(); ++at)
            cost += fitCost(words[at], pattern[at]);
        return cost;
    }

    const TokenList& tokens;
    std::vector<TokenList> patterns;
    std::set<std::string> keywords;
};

std::string formName(StatementBlock block, const TokenList& pattern)
{
    switch (block) {
    case StatementBlock::Header: return "a header line";
    case StatementBlock::Objects: return "an object";
    case StatementBlock::Resources: return (pattern[2] == "image" ? "an " : "a ") + pattern[2];
    case StatementBlock::Script: break;
    }
    if (pattern.size() > 2 && pattern[2] == "=")
        return pattern.size() == 4 ? "a key" : pattern.size() == 8 ? "a ramp" : "a curved ramp";
    return "the " + quoted(pattern[1]) + " command";
}

// What stands at a word of a form, as the guide writes it.
std::string placeholder(StatementBlock block, const TokenList& pattern, size_t j)
{
    const std::string& word = pattern[j];
    if (!isPlaceholder(word))
        return word;
    const std::string before = j > 0 ? pattern[j - 1] : "";
    if (word == "%t")
        return before == "in" ? "<duration>" : "<time>";
    if (word == "%n")
        return before == "track" ? "<track>" : "<number>";
    if (j == 0)
        return block == StatementBlock::Header ? "<key>" : "<name>";
    switch (block) {
    case StatementBlock::Header: return "<value>";
    case StatementBlock::Objects: return j == 2 ? "<kind>" : "<arguments>";
    case StatementBlock::Resources:
        return before == "image" ? "<file>" : before == "reference" ? "<resource>" : "<size>";
    case StatementBlock::Script: break;
    }
    if (j == 1)
        return "<object.parameter>";
    if (before == "run")
        return "<sub-script>";
    if (before == "buffer")
        return "<size>";
    if (before == "catmull" || before == "bezier")
        return "(<p> <q>)";
    return "<objects>";
}

std::string joined(const TokenList& words, size_t from, size_t to)
{
    std::string text;
    for (size_t at = from; at < to; ++at)
        text += (at > from ? " " : "") + words[at];
    return text;
}

// "#4.0" for "4" and "4.0": the bar a plain number most likely meant.
std::string asBars(const std::string& number)
{
    return "#" + number + (number.find('.') == std::string::npos ? ".0" : "");
}

// Where the words of a line stand in its text, brackets and quotes around
// a grouped word included; false when they cannot all be found in order.
struct Span {
    size_t begin;
    size_t end;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

bool findSpans(const std::string& text, const TokenList& tokens, std::vector<Span>& spans)
{
    size_t cursor = 0;
    for (const std::string& token : tokens) {
        const size_t found = text.find(token.empty() ? std::string("()") : token, cursor);
        if (found == std::string::npos)
            return false;
        Span span{found, found + (token.empty() ? 2 : token.size())};
        size_t before = span.begin;
        while (before > cursor && isBlank(text[before - 1]))
            --before;
        size_t after = span.end;
        while (after < text.size() && isBlank(text[after]))
            ++after;
        if (!token.empty() && before > cursor && after < text.size() &&
            (text[before - 1] == '(' || text[before - 1] == '"') && (text[after] == ')' || text[after] == '"'))
            span = Span{before - 1, after + 1};
        spans.push_back(span);
        cursor = span.end;
    }
    return true;
}

class Explanation {
public:
    Explanation(StatementBlock statementBlock, const TokenList& lineTokens, const std::string& text)
        : block(statementBlock),
          tokens(lineTokens),
          lineText(text),
          reading(block, tokens),
          closest(reading.closest()),
          pattern(reading.pattern(closest.pattern)),
          form(formName(block, pattern))
    {
    }

    std::vector<DiagnosticNote> notes() const
    {
        std::vector<DiagnosticNote> notes;
        if (closest.cost <= 0)  // no reading at all, or one that fits
            return notes;
        if (closest.changes.size() > 2) {
            notes.push_back(DiagnosticNote{"the closest statement is " + form + ": " + template_()});
            return notes;
        }
        for (const Change& change : closest.changes)
            notes.push_back(DiagnosticNote{say(change)});
        if (closest.changes.size() == 1) {
            const std::string fixed = fixedLine(closest.changes.front());
            if (!fixed.empty())
                notes.push_back(DiagnosticNote{"did you mean: " + fixed});
        }
        return notes;
    }

private:
    std::string word(size_t at) const { return quoted(tokens[at]); }

    std::string template_() const
    {
        std::string text;
        for (size_t j = 0; j < pattern.size(); ++j)
            text += (j > 0 ? " " : "") + placeholder(block, pattern, j);
        return text;
    }

    std::string where(size_t at) const
    {
        if (at == 0)
            return "before " + word(0);
        if (at >= tokens.size())
            return "after " + word(tokens.size() - 1);
        return "between " + word(at - 1) + " and " + word(at);
    }

    std::string say(const Change& change) const
    {
        const std::string& wanted = pattern[change.word];
        switch (change.kind) {
        case Change::Kind::Insert:
            if (wanted == "%t" && change.word == 0)
                return "a line of the Script block starts with its time: #bar.beat or @seconds, as in #0.0";
            return form + " needs " +
                   (isPlaceholder(wanted) ? placeholder(block, pattern, change.word) : quoted(wanted)) + " " +
                   where(change.at);
        case Change::Kind::Remove: return word(change.at) + " is one word too many for " + form;
        case Change::Kind::Replace: return sayReplaced(change);
        case Change::Kind::Group:
            if (block == StatementBlock::Header)
                return "a value with blanks is one word: write it in double quotes";
            if (change.word > 0 && (pattern[change.word - 1] == "bezier" || pattern[change.word - 1] == "catmull"))
                return "using " + pattern[change.word - 1] + " (p q) takes two numbers in parentheses";
            return form + " takes " + quoted(joined(tokens, change.at, tokens.size())) +
                   " as one word: group it in parentheses";
        case Change::Kind::Complete:
            if (lacksArguments(change))
                return "an object without arguments is declared with an empty group: ()";
            if (block == StatementBlock::Objects && change.word + 1 == pattern.size())
                return form + " needs <kind> between " + word(change.at - 2) + " and " + word(change.at - 1);
            return form + " goes on after " + word(change.at - 1) + ": " + completedLine(change.word);
        case Change::Kind::SplitEquals: return "'=' stands apart, with a blank on each side";
        case Change::Kind::Swap:
            return word(change.at) + " and " + word(change.at + 1) + " stand the other way round in " + form;
        }
        return "";
    }

    std::string sayReplaced(const Change& change) const
    {
        const std::string& wanted = pattern[change.word];
        const std::string& written = tokens[change.at];
        const std::string before = change.word > 0 ? pattern[change.word - 1] : "";
        if (wanted == "%n")
            return word(change.at) +
                   " is no number: write a plain number such as 2 or -0.5, or a rand form such as (rand (0 10))";
        if (wanted == "%t" && !isPlainNumber(written))
            return word(change.at) + " is no time: write #bar.beat or @seconds, as in #4.0 or @4";
        if (wanted == "%t") {
            const std::string choices = quoted(asBars(written)) + ", or " + quoted("@" + written) + " for " + written +
                                        (written == "1" ? " second" : " seconds");
            if (before == "in")
                return "the duration after 'in' is a time too: " + choices;
            return "a time starts with '#' (bar.beat) or '@' (seconds): " + choices;
        }
        if (before == "using" && !sameIgnoringCase(wanted, written))
            return "'using' takes 'catmull' or 'bezier'";
        return form + " needs " + quoted(wanted) + " where the line has " + word(change.at) +
               (sameIgnoringCase(wanted, written) ? " (words are case-sensitive)" : "");
    }

    // "cam = camera": an object of a known kind (in any letter case) that
    // lacks only its arguments, rather than its kind.
    bool lacksArguments(const Change& change) const
    {
        if (block != StatementBlock::Objects || change.word + 1 != pattern.size())
            return false;
        std::string kind = tokens[change.at - 1];
        for (char& c : kind)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return findObjectKind(kind) != nullptr;
    }

    // The line as written, then the words of the form it still lacks.
    std::string completedLine(size_t from) const
    {
        std::string text = lineText;
        for (size_t j = from; j < pattern.size(); ++j)
            text += " " + placeholder(block, pattern, j);
        return text;
    }

    // The line with the change made, when that is a whole valid line; empty otherwise.
    std::string fixedLine(const Change& change) const
    {
        if (change.kind == Change::Kind::SplitEquals)
            return equalsApartInText();
        std::vector<Span> spans;
        if (splitTokens(lineText) != tokens || !findSpans(lineText, tokens, spans))
            return "";
        std::string text = lineText;
        const std::string& wanted = pattern[change.word];
        switch (change.kind) {
        case Change::Kind::Insert:
            if (isPlaceholder(wanted))
                return "";
            if (change.at == 0)
                text.insert(0, wanted + " ");
            else
                text.insert(spans[change.at - 1].end, " " + wanted);
            break;
        case Change::Kind::Remove: {
            size_t begin = spans[change.at].begin;
            size_t end = spans[change.at].end;
            if (change.at > 0)
                begin = spans[change.at - 1].end;
            else
                while (end < text.size() && isBlank(text[end]))
                    ++end;
            text.erase(begin, end - begin);
            break;
        }
        case Change::Kind::Replace: {
            const std::string& written = tokens[change.at];
            std::string replacement;
            if (wanted == "%t" && isPlainNumber(written))
                replacement = asBars(written);
            else if (!isPlaceholder(wanted) && oneSlipApart(written, wanted))
                replacement = wanted;
            if (replacement.empty())
                return "";
            const Span span = spans[change.at];
            text.replace(span.begin, span.end - span.begin, replacement);
            break;
        }
        case Change::Kind::Group: {
            const size_t begin = spans[change.at].begin;
            const size_t end = spans.back().end;
            const bool quotes = block == StatementBlock::Header;
            text.replace(begin, end - begin,
                         (quotes ? "\"" : "(") + text.substr(begin, end - begin) + (quotes ? "\"" : ")"));
            break;
        }
        case Change::Kind::Complete:
            if (!lacksArguments(change))
                return "";
            text += " ()";
            break;
        case Change::Kind::SplitEquals: break;
        case Change::Kind::Swap: {
            const Span first = spans[change.at];
            const Span second = spans[change.at + 1];
            const std::string between = text.substr(first.end, second.begin - first.end);
            text.replace(first.begin, second.end - first.begin,
                         text.substr(second.begin, second.end - second.begin) + between +
                             text.substr(first.begin, first.end - first.begin));
            break;
        }
        }
        return readsAsStatement(text) ? text : "";
    }

    // 'title="My Show"' as 'title = "My Show"': blanks around the first
    // "=" of the line (a quoted "=" in a value comes after the key's).
    std::string equalsApartInText() const
    {
        std::string text = lineText;
        const size_t at = text.find('=');
        if (at == std::string::npos)
            return "";
        const bool blankAfter = at + 1 < text.size() && isBlank(text[at + 1]);
        text.replace(at, 1, std::string(at > 0 && !isBlank(text[at - 1]) ? " " : "") + "=" + (blankAfter ? "" : " "));
        return readsAsStatement(text) ? text : "";
    }

    bool readsAsStatement(const std::string& text) const
    {
        const TokenList words = splitTokens(text);
        if (!fits(words, pattern))
            return false;
        // A header line is valid only with a key the header knows.
        return block != StatementBlock::Header || contains(ScriptParser::headerKeys(), words[0]);
    }

    StatementBlock block;
    const TokenList& tokens;
    const std::string& lineText;
    LineReading reading;
    Reading closest;
    const TokenList& pattern;
    std::string form;
};

}  // namespace

std::vector<DiagnosticNote> explainSyntax(StatementBlock block, const TokenList& tokens, const std::string& lineText)
{
    if (tokens.empty())
        return {};
    return Explanation(block, tokens, lineText).notes();
}
