#include "NameSuggestions.h"

#include <algorithm>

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

std::string closestName(const std::string& name, const std::vector<std::string>& candidates)
{
    const size_t allowed = name.size() <= 3 ? 1 : 2;
    std::string closest;
    size_t best = allowed + 1;
    for (const std::string& candidate : candidates) {
        // Texts whose lengths differ by more than the allowance are further apart.
        const size_t lengthGap =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (candidate == name || lengthGap >= best)
            continue;
        const size_t distance = editDistance(name, candidate);
        if (distance < best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}
