// The lookups behind the checker's "did you mean": the index finds exactly
// the names a comparison with every name finds, and the ranking of what it
// finds is a person's.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NameSuggestions.h"

namespace {

// Short words over three letters, so that many are one or two edits apart,
// with a few longer ones that share long beginnings.
std::vector<std::string> sampleNames(std::mt19937& random, size_t count)
{
    // Names are built from lengths 0 to 6 over a, b and C, so names may be empty or repeat.
    std::vector<std::string> names;
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> letter(0, 2);
    for (size_t i = 0; i < count; ++i) {
        // Every tenth name, from the first, starts with the long shared beginning.
        std::string name = i % 10 == 0 ? "a_long_shared_beginning_" : "";
        // The length is drawn once, then one random letter is appended per step.
        for (int n = length(random); n > 0; --n)
            name += static_cast<char>("abC"[letter(random)]);
        names.push_back(name);
    }
    return names;
}

TEST(NameIndex, FindsExactlyTheNamesWithinTheDistance)
{
    // The fixed seed gives the same names on each run; the 200 wanted names continue from the same
    // generator after the 600 indexed ones.
    std::mt19937 random(7);
    const std::vector<std::string> names = sampleNames(random, 600);
    NameIndex index;
    for (const std::string& name : names)
        index.add(name);
    for (const std::string& wanted : sampleNames(random, 200)) {
        // Every limit from 0 up to and including NameIndex::mostEdits is checked.
        for (size_t most = 0; most <= NameIndex::mostEdits; ++most) {
            std::set<std::pair<size_t, size_t>> expected;
            // Brute force: editDistance against each indexed name gives the expected (index,
            // distance) pairs.
            for (size_t number = 0; number < names.size(); ++number) {
                const size_t distance = editDistance(wanted, names[number]);
                if (distance <= most)
                    expected.emplace(number, distance);
            }
            std::set<std::pair<size_t, size_t>> found;
            index.within(wanted, most, [&](size_t number, size_t distance) {
                // A false second from emplace means within reported the same name and distance
                // twice.
                EXPECT_TRUE(found.emplace(number, distance).second) << "found twice: " << names[number];
            });
            EXPECT_EQ(found, expected) << "'" << wanted << "' within " << most;
        }
    }
}

// One ranking case: the names declared with their lines, the name written, the line it was written
// on, and the name expected ("" for none).
struct RankingCase {
    const char* name;
    std::vector<NameCandidate> candidates;
    std::string written;
    int nearLine;
    std::string meant;
};

std::ostream& operator<<(std::ostream& out, const RankingCase& c)
{
    return out << c.name;
}

class Ranking : public ::testing::TestWithParam<RankingCase> {};

TEST_P(Ranking, NamesWhatAPersonMeant)
{
    const RankingCase& c = GetParam();
    // Candidates are added in the order listed, which TheFirstOfEquallyNear relies on.
    CandidateNames names;
    for (const NameCandidate& candidate : c.candidates)
        names.add(candidate.name, candidate.line);
    // closest returns "" when no candidate qualifies, as in NothingClose and OneEditForAShortName.
    EXPECT_EQ(names.closest(c.written, c.nearLine), c.meant);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ranking,
    ::testing::Values(
        RankingCase{"LetterCaseBeforeOneEdit", {{"logos", 3}, {"LOGO", 9}}, "logo", 4, "LOGO"},
        RankingCase{"FewerEditsBeforeANearerLine", {{"lagoo", 3}, {"logon", 9}}, "logo", 3, "logon"},
        RankingCase{"TheNearerLineOfEquallyClose", {{"logon", 3}, {"logos", 9}, {"logoz", 20}}, "logo", 12, "logos"},
        RankingCase{"TheFirstOfEquallyNear", {{"logon", 2}, {"logos", 6}}, "logo", 4, "logon"},
        RankingCase{"TwoEditsForALongName", {{"camera", 1}}, "kamra", 0, "camera"},
        RankingCase{"OneEditForAShortName", {{"cam", 1}, {"bg", 2}}, "cma", 0, ""},
        RankingCase{"NotTheNameItself", {{"logo", 1}, {"logo2", 2}}, "logo", 0, "logo2"},
        RankingCase{"NothingClose", {{"background", 1}}, "logo", 0, ""}),
    [](const ::testing::TestParamInfo<RankingCase>& param) { return param.param.name; });

}  // namespace
