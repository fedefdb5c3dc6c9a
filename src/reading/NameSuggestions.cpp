#include "NameSuggestions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

size_t lengthGap(const std::string& a, const std::string& b)
{
    return a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
}

// Two texts of one length that differ only in one pair of neighbours, swapped.
bool swappedNeighbours(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    size_t at = 0;
    while (at < a.size() && a[at] == b[at])
        ++at;
    return at + 1 < a.size() && a[at] == b[at + 1] && a[at + 1] == b[at] &&
           a.compare(at + 2, std::string::npos, b, at + 2, std::string::npos) == 0;
}

}  // namespace

size_t editDistance(const std::string& a, const std::string& b)
{
    // One row of the distance table at a time: row[j] is the distance
    // between the first i characters of a and the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replaced});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string lowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && lowerCase(a) == lowerCase(b);
}

std::string closestName(const std::string& name, const std::vector<NameCandidate>& candidates, int nearLine)
{
    const size_t allowed = name.size() <= 3 ? 1 : 2;
    // Lower ranks are better: 0 for a difference in letter case only,
    // otherwise 1 + the edit distance.
    const NameCandidate* closest = nullptr;
    size_t bestRank = allowed + 2;
    int bestGap = 0;
    for (const NameCandidate& candidate : candidates) {
        if (candidate.name == name)
            continue;
        const bool caseOnly = sameIgnoringCase(candidate.name, name);
        // Texts whose lengths differ by more than the best distance are further apart.
        if (!caseOnly && lengthGap(candidate.name, name) + 1 > bestRank)
            continue;
        const size_t rank = caseOnly ? 0 : 1 + editDistance(name, candidate.name);
        const int gap = std::abs(candidate.line - nearLine);
        if (rank < bestRank || (rank == bestRank && closest && gap < bestGap)) {
            closest = &candidate;
            bestRank = rank;
            bestGap = gap;
        }
    }
    return closest ? closest->name : std::string();
}

std::string closestName(const std::string& name, const std::vector<std::string>& candidates)
{
    std::vector<NameCandidate> undeclared;
    for (const std::string& candidate : candidates)
        undeclared.push_back(NameCandidate{candidate, 0});
    return closestName(name, undeclared, 0);
}

bool oneSlipApart(const std::string& written, const std::string& keyword)
{
    const std::string a = lowerCase(written);
    const std::string b = lowerCase(keyword);
    if (lengthGap(a, b) > 1)
        return false;
    return a == b || editDistance(a, b) == 1 || swappedNeighbours(a, b);
}

std::string similarFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path written(path);
    if (path.empty() || fs::exists(written, failure))
        return "";
    const fs::path folder = written.has_parent_path() ? written.parent_path() : fs::path(".");
    const std::string name = written.filename().string();
    std::vector<std::string> names;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure)) {
        if (entry->is_regular_file(failure))
            names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string found;
    for (const std::string& candidate : names) {
        if (sameIgnoringCase(candidate, name))
            return (written.parent_path() / candidate).string();
        if (found.empty() && editDistance(candidate, name) == 1)
            found = (written.parent_path() / candidate).string();
    }
    return found;
}

std::vector<DiagnosticNote> similarFileNotes(const std::string& path)
{
    const std::string similar = similarFile(path);
    if (similar.empty())
        return {};
    return {DiagnosticNote{path + " does not exist; " + similar + " does"}};
}
