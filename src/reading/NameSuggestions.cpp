/*
 * Finds names close to a mistyped one. editDistance counts edits between two texts. NameIndex
 * holds names in a letter tree and can visit every name within a few edits of a query by carrying
 * a narrow band of the distance table down the tree. CandidateNames ranks candidates by a
 * case-only difference first, then by edit distance, nearness of line and order added.
 * SimilarFiles caches sorted folder listings to suggest an existing file for a missing path, and
 * oneSlipApart tells whether a keyword was written one slip off.
 */
#include "NameSuggestions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <tuple>

namespace {

size_t lengthGap(const std::string& a, const std::string& b)
{
    // Unsigned absolute difference, written so the subtraction cannot wrap.
    return a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
}

// Two texts of one length that differ only in one pair of neighbours, swapped.
bool swappedNeighbours(const std::string& a, const std::string& b)
{
    // For "form" and "from" the first difference is at 1, 'o' and 'r' swap places, and the rest
    // "m" agrees, so the result is true. Equal texts give false.
    if (a.size() != b.size())
        return false;
    size_t at = 0;
    while (at < a.size() && a[at] == b[at])
        ++at;
    return at + 1 < a.size() && a[at] == b[at + 1] && a[at + 1] == b[at] &&
           a.compare(at + 2, std::string::npos, b, at + 2, std::string::npos) == 0;
}

}  // namespace

// The classic Levenshtein distance, keeping a single row: "cat" to "cut" is 1, and "" to "ab" is
// 2.
size_t editDistance(const std::string& a, const std::string& b)
{
    // One row of the distance table at a time: row[j] is the distance
    // between the first i characters of a and the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j - 1 before that cell is overwritten.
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
    // The size test avoids lowering texts that cannot match.
    return a.size() == b.size() && lowerCase(a) == lowerCase(b);
}

// Node 0 is the root and stands for the empty beginning.
NameIndex::NameIndex() : nodes(1) {}

void NameIndex::add(const std::string& name)
{
    uint32_t node = 0;
    for (const char c : name) {
        const auto letter = static_cast<unsigned char>(c);
        uint32_t child = nodes[node].firstChild;
        while (child != none && nodes[child].letter != letter)
            child = nodes[child].nextSibling;
        // A new child goes to the front of its parent's sibling list. The index is used rather
        // than a reference, since push_back can move the nodes.
        if (child == none) {
            child = static_cast<uint32_t>(nodes.size());
            Node added;
            added.nextSibling = nodes[node].firstChild;
            added.letter = letter;
            nodes.push_back(added);
            nodes[node].firstChild = child;
        }
        node = child;
    }
    const auto number = static_cast<uint32_t>(names.size());
    names.push_back(name);
    // Names ending at one node, including repeats of a name, are chained through nextSame, newest
    // first.
    nextSame.push_back(nodes[node].firstName);
    nodes[node].firstName = number;
    byLowerCase[lowerCase(name)].push_back(number);
}

bool NameIndex::contains(const std::string& name) const
{
    const auto found = byLowerCase.find(lowerCase(name));
    if (found == byLowerCase.end())
        return false;
    // The lower-case bucket narrows the search; an exact match is then required.
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](size_t number) { return names[number] == name; });
}

std::vector<size_t> NameIndex::sameIgnoringCase(const std::string& name) const
{
    const auto found = byLowerCase.find(lowerCase(name));
    // The numbers come back in the order the names were added.
    return found == byLowerCase.end() ? std::vector<size_t>() : found->second;
}

void NameIndex::within(const std::string& name, size_t most, const std::function<void(size_t, size_t)>& found) const
{
    // The band holds only mostEdits cells either side, so no greater limit can be searched.
    most = std::min(most, mostEdits);
    const size_t far = most + 1;
    // The distances between the node's text (the first `depth` letters of
    // the names below it) and each beginning of `name` whose length is
    // within mostEdits of depth: band[k] for the first depth + k - mostEdits
    // letters. The others are further than mostEdits, as is anything beyond
    // `far`.
    using Band = std::array<size_t, 2 * mostEdits + 1>;
    struct Visit {
        uint32_t node;
        size_t depth;
        Band above;  // the parent's band
    };
    const auto length = static_cast<long>(name.size());
    const auto reach = [&](const Band& band, size_t depth) {
        // The cell for the whole of name sits at k = length - depth + mostEdits. Outside the band
        // it is beyond the limit.
        const long k = length - static_cast<long>(depth) + static_cast<long>(mostEdits);
        return k >= 0 && k < static_cast<long>(band.size()) ? band[static_cast<size_t>(k)] : far;
    };
    const auto report = [&](uint32_t node, size_t distance) {
        for (uint32_t number = nodes[node].firstName; number != none; number = nextSame[number])
            found(number, distance);
    };
    Band root;
    for (size_t k = 0; k < root.size(); ++k)
        root[k] = k < mostEdits ? far : std::min(k - mostEdits, far);
    if (reach(root, 0) <= most)
        report(0, reach(root, 0));
    std::vector<Visit> toVisit;
    for (uint32_t child = nodes[0].firstChild; child != none; child = nodes[child].nextSibling)
        toVisit.push_back(Visit{child, 1, root});
    while (!toVisit.empty()) {
        const Visit visit = toVisit.back();
        toVisit.pop_back();
        const unsigned char letter = nodes[visit.node].letter;
        Band band;
        size_t closest = far;
        for (size_t k = 0; k < band.size(); ++k) {
            // The beginning of `name` this cell is for: its first j letters.
            const long j = static_cast<long>(visit.depth + k) - static_cast<long>(mostEdits);
            size_t distance = far;
            // Cells whose beginning lies outside name stay far.
            if (j >= 0 && j <= length) {
                if (k + 1 < band.size())
                    distance = std::min(distance, visit.above[k + 1] + 1);  // the node's letter left out
                if (k > 0)
                    distance = std::min(distance, band[k - 1] + 1);  // the name's letter j left out
                if (j > 0)
                    distance =
                        std::min(distance, visit.above[k] +
                                               (name[static_cast<size_t>(j - 1)] == static_cast<char>(letter) ? 0 : 1));
            }
            band[k] = std::min(distance, far);
            closest = std::min(closest, band[k]);
        }
        // No cell within the limit means no name below this node can come within it, so the
        // subtree is skipped.
        if (closest > most)
            continue;
        if (reach(band, visit.depth) <= most)
            report(visit.node, reach(band, visit.depth));
        for (uint32_t child = nodes[visit.node].firstChild; child != none; child = nodes[child].nextSibling)
            toVisit.push_back(Visit{child, visit.depth + 1, band});
    }
}

CandidateNames::CandidateNames(const std::vector<NameCandidate>& candidates)
{
    for (const NameCandidate& candidate : candidates)
        add(candidate.name, candidate.line);
}

void CandidateNames::add(const std::string& name, int line)
{
    index.add(name);
    // lines runs parallel to the index's numbers.
    lines.push_back(line);
}

std::string CandidateNames::closest(const std::string& name, int nearLine) const
{
    // The best is the smallest (rank, gap to nearLine, number): rank 0 for
    // a difference in letter case only, otherwise 1 + the edit distance.
    struct Ranked {
        size_t rank;
        int gap;
        size_t number;
        bool operator<(const Ranked& other) const
        {
            return std::tie(rank, gap, number) < std::tie(other.rank, other.gap, other.number);
        }
    };
    std::optional<Ranked> best;
    const auto consider = [&](size_t number, size_t rank) {
        const Ranked ranked{rank, std::abs(lines[number] - nearLine), number};
        // The name itself is never suggested.
        if (index[number] != name && (!best || ranked < *best))
            best = ranked;
    };
    // A name differing only in case ranks 0. The edit search runs only when there is none.
    for (const size_t number : index.sameIgnoringCase(name))
        consider(number, 0);
    if (!best)
        index.within(name, name.size() <= 3 ? 1 : 2,
                     [&](size_t number, size_t distance) { consider(number, 1 + distance); });
    return best ? index[best->number] : std::string();
}

std::string closestName(const std::string& name, const std::vector<NameCandidate>& candidates, int nearLine)
{
    return CandidateNames(candidates).closest(name, nearLine);
}

std::string closestName(const std::string& name, const std::vector<std::string>& candidates)
{
    CandidateNames names;
    for (const std::string& candidate : candidates)
        names.add(candidate, 0);
    return names.closest(name, 0);
}

bool oneSlipApart(const std::string& written, const std::string& keyword)
{
    const std::string a = lowerCase(written);
    const std::string b = lowerCase(keyword);
    // Texts differing in length by more than one need at least two edits.
    if (lengthGap(a, b) > 1)
        return false;
    // Equal ignoring case counts as a slip, and so does one swap: "Ned" against "End" is 2 edits
    // but a single swap.
    return a == b || editDistance(a, b) == 1 || swappedNeighbours(a, b);
}

const NameIndex& SimilarFiles::folderFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Each folder is listed only once; the listing is cached even when it is empty.
    const auto known = folders.find(folder);
    if (known != folders.end())
        return known->second;
    std::vector<std::string> names;
    std::error_code failure;
    // An error stops the listing and keeps what was read so far.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure)) {
        if (entry->is_regular_file(failure))
            names.push_back(entry->path().filename().string());
    }
    // Sorting makes a lower number mean an earlier name, so the picks below are alphabetical.
    std::sort(names.begin(), names.end());
    NameIndex& files = folders[folder];
    for (const std::string& name : names)
        files.add(name);
    return files;
}

std::string SimilarFiles::of(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path written(path);
    // An existing path needs no suggestion. If the existence check fails, it returns false, and
    // the search goes on.
    if (path.empty() || fs::exists(written, failure))
        return "";
    // A bare file name is looked up in the current folder.
    const NameIndex& files = folderFiles(written.has_parent_path() ? written.parent_path().string() : ".");
    const std::string name = written.filename().string();
    const std::vector<size_t> sameButCase = files.sameIgnoringCase(name);
    // A case-only match is preferred over any one-letter difference.
    if (!sameButCase.empty())
        return (written.parent_path() / files[sameButCase.front()]).string();
    size_t first = files.size();
    // Only names exactly one edit away count, and the alphabetically first is kept.
    files.within(name, 1, [&](size_t number, size_t distance) {
        if (distance == 1)
            first = std::min(first, number);
    });
    // Joined to the written parent, so a bare name stays bare.
    return first < files.size() ? (written.parent_path() / files[first]).string() : "";
}

std::vector<DiagnosticNote> SimilarFiles::notes(const std::string& path)
{
    const std::string similar = of(path);
    // A single note, or none when nothing similar exists.
    if (similar.empty())
        return {};
    return {DiagnosticNote{path + " does not exist; " + similar + " does"}};
}
