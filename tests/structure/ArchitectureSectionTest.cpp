// The README's Architecture section, held to the tree: every code name it
// quotes exists, its table of libraries is what the CMake files build and
// link, and its picture of them puts every link downwards.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string sourceDir()
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    return source ? source : ".";
}

std::string readWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The identifiers and the other characters of C++ source, one a token,
// without its comments, strings and character literals.
std::vector<std::string> codeTokens(const std::string& code)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    const auto skipPast = [&](const std::string& end) {
        const size_t found = code.find(end, at);
        at = found == std::string::npos ? code.size() : found + end.size();
    };
    while (at < code.size()) {
        const char c = code[at];
        if (code.compare(at, 2, "//") == 0) {
            skipPast("\n");
        } else if (code.compare(at, 2, "/*") == 0) {
            skipPast("*/");
        } else if (code.compare(at, 2, "R\"") == 0) {
            const size_t open = code.find('(', at);
            const std::string delimiter = code.substr(at + 2, open - at - 2);
            at = open;
            skipPast(")" + delimiter + "\"");
        } else if (c == '"' || c == '\'') {
            for (++at; at < code.size() && code[at] != c; ++at)
                if (code[at] == '\\')
                    ++at;
            ++at;
        } else if (isWordCharacter(c)) {
            const size_t start = at;
            while (at < code.size() && isWordCharacter(code[at]))
                ++at;
            tokens.push_back(code.substr(start, at - start));
        } else {
            if (!std::isspace(static_cast<unsigned char>(c)))
                tokens.push_back(std::string(1, c));
            ++at;
        }
    }
    return tokens;
}

// A CMake file without its comments.
std::string cmakeCode(const std::string& text)
{
    std::string code;
    bool comment = false;
    bool quoted = false;
    char before = 0;
    for (char c : text) {
        if (!quoted)
            comment = comment ? c != '\n' : c == '#';
        if (!comment) {
            quoted = quoted != (c == '"' && before != '\\');
            code += c;
        }
        before = c;
    }
    return code;
}

// Every call of a CMake command, as the words inside its parentheses.
std::vector<std::vector<std::string>> cmakeCalls(const std::string& code, const std::string& command)
{
    std::vector<std::vector<std::string>> calls;
    for (size_t at = code.find(command + "("); at != std::string::npos; at = code.find(command + "(", at + 1)) {
        if (at > 0 && isWordCharacter(code[at - 1]))
            continue;
        const size_t open = at + command.size() + 1;
        std::istringstream words(code.substr(open, code.find(')', open) - open));
        std::vector<std::string> call;
        for (std::string word; words >> word;)
            call.push_back(word);
        calls.push_back(call);
    }
    return calls;
}

struct Links {
    std::set<std::string> publicly;
    std::set<std::string> privately;
};

// What the tree holds, as the section's names are looked up in it.
struct Tree {
    std::set<std::string> paths;        // files and folders, from the root: "src/app", "src/app/main.cpp"
    std::set<std::string> fileNames;    // their last parts, and those without extension
    std::set<std::string> identifiers;  // the words of the code under src/ and of every CMakeLists.txt
    std::set<std::string> called;       // those followed by "(" in the code under src/
    std::set<std::string> tests;        // "Suite.Name" of every test under tests/
    std::set<std::string> targets;      // what add_library and add_executable make, in every build
    // The program's own build (all but the web page's): its libraries and
    // programs, the folder that builds each and what each links of them.
    std::map<std::string, std::string> builtIn;
    std::map<std::string, Links> links;
};

void readCode(const std::string& relative, const std::string& text, Tree& tree)
{
    const std::vector<std::string> tokens = codeTokens(text);
    const bool source = relative.rfind("src/", 0) == 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWordCharacter(tokens[i][0]))
            continue;
        if (source) {
            tree.identifiers.insert(tokens[i]);
            if (i + 1 < tokens.size() && tokens[i + 1] == "(")
                tree.called.insert(tokens[i]);
        } else if ((tokens[i] == "TEST" || tokens[i] == "TEST_F" || tokens[i] == "TEST_P") && i + 4 < tokens.size() &&
                   tokens[i + 1] == "(" && tokens[i + 3] == ",") {
            tree.tests.insert(tokens[i + 2] + "." + tokens[i + 4]);
        }
    }
}

void readCmake(const std::string& relative, const std::string& text, Tree& tree)
{
    const std::string code = cmakeCode(text);
    for (const std::string& word : codeTokens(code))
        if (isWordCharacter(word[0]))
            tree.identifiers.insert(word);
    const std::string folder = fs::path(relative).parent_path().string();
    const bool programBuild = relative.rfind("src/", 0) == 0 && relative.rfind("src/web/", 0) != 0;
    for (const char* command : {"add_library", "add_executable"}) {
        for (const std::vector<std::string>& call : cmakeCalls(code, command)) {
            tree.targets.insert(call[0]);
            if (programBuild && (call.size() < 2 || call[1] != "INTERFACE"))
                tree.builtIn[call[0]] = folder;
        }
    }
    if (!programBuild)
        return;
    for (const std::vector<std::string>& call : cmakeCalls(code, "target_link_libraries")) {
        Links& links = tree.links[call[0]];
        bool publicly = false;
        for (size_t i = 1; i < call.size(); ++i) {
            if (call[i] == "PUBLIC" || call[i] == "PRIVATE" || call[i] == "INTERFACE")
                publicly = call[i] != "PRIVATE";
            else
                (publicly ? links.publicly : links.privately).insert(call[i]);
        }
    }
}

// Every file and folder of the tree but the version control's and the builds'.
Tree readTree(const fs::path& root)
{
    Tree tree;
    const auto skipped = [](const fs::path& path) {
        const std::string name = path.filename().string();
        return name.rfind('.', 0) == 0 || name.rfind("build", 0) == 0 || name == "node_modules";
    };
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        if (skipped(entry->path())) {
            if (entry->is_directory())
                entry.disable_recursion_pending();
            continue;
        }
        const std::string relative = fs::relative(entry->path(), root).generic_string();
        const std::string name = entry->path().filename().string();
        tree.paths.insert(relative);
        tree.fileNames.insert(name);
        tree.fileNames.insert(entry->path().stem().string());
        const std::string extension = entry->path().extension().string();
        if (extension == ".h" || extension == ".cpp")
            readCode(relative, readWholeFile(entry->path()), tree);
        if (name == "CMakeLists.txt")
            readCmake(relative, readWholeFile(entry->path()), tree);
    }
    // The program's build links what the web page's links too; only the
    // links between its own libraries and programs count.
    for (auto& [target, links] : tree.links)
        for (std::set<std::string>* side : {&links.publicly, &links.privately})
            for (auto name = side->begin(); name != side->end();)
                name = tree.builtIn.count(*name) ? std::next(name) : side->erase(name);
    return tree;
}

// From "## Architecture" to the next section of that level.
std::string architectureSection()
{
    const std::string readme = readWholeFile(fs::path(sourceDir()) / "README.md");
    const size_t start = readme.find("\n## Architecture\n");
    if (start == std::string::npos)
        return "";
    const size_t end = readme.find("\n## ", start + 1);
    return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What the text's backticks quote, in order.
std::vector<std::string> backticked(const std::string& text)
{
    std::vector<std::string> spans;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return spans;
}

// A name with placeholders such as <mode> as the pattern of the names it
// stands for.
std::regex namePattern(const std::string& name, const char* placeholder)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::string literal = std::regex_replace(name, special, R"(\$&)");
    return std::regex(std::regex_replace(literal, std::regex("<[A-Za-z]+>"), placeholder));
}

bool holds(const std::set<std::string>& names, const std::string& name, const char* placeholder = "[A-Za-z0-9_]+")
{
    if (name.find('<') == std::string::npos)
        return names.count(name) > 0;
    const std::regex pattern = namePattern(name, placeholder);
    for (const std::string& candidate : names)
        if (std::regex_match(candidate, pattern))
            return true;
    return false;
}

// Whether a quoted span is a code name the tree has; spans that are no code
// name (script text such as #bar.beat, options, phrases) count as found.
bool found(const Tree& tree, std::string name)
{
    static const std::regex call(R"(([A-Za-z_][\w:<>]*)\(.*\))");
    static const std::regex codeName(R"([\w/.:<>]+)");
    static const std::regex testName(R"([A-Z]\w*\.[A-Z]\w*)");
    std::smatch parts;
    const bool called = std::regex_match(name, parts, call);
    if (called)
        name = parts[1].str();
    if (!std::regex_match(name, codeName))
        return true;
    if (std::regex_match(name, testName))
        return holds(tree.tests, name);
    if (name.find('/') != std::string::npos) {
        while (name.back() == '/')
            name.pop_back();
        return holds(tree.paths, name, "[^/]+");
    }
    if (name.find('.') != std::string::npos)
        return holds(tree.fileNames, name);
    if (name == "vorn" || name.rfind("vorn_", 0) == 0)
        return holds(tree.targets, name);
    std::vector<std::string> qualified;
    size_t at = 0;
    for (size_t next = 0; (next = name.find("::", at)) != std::string::npos; at = next + 2)
        qualified.push_back(name.substr(at, next - at));
    qualified.push_back(name.substr(at));
    for (const std::string& part : qualified)
        if (!holds(tree.identifiers, part) && !holds(tree.fileNames, part) && !holds(tree.paths, "src/" + part))
            return false;
    return !called || holds(tree.called, qualified.back());
}

// The table's rows: library, folder, what it links publicly and privately.
struct Row {
    std::string folder;
    Links links;
};

std::map<std::string, Row> libraryTable(const std::string& section)
{
    std::map<std::string, Row> rows;
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `vorn", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 4)
            continue;
        const auto libraries = [](const std::string& cell) {
            std::set<std::string> names;
            for (const std::string& name : backticked(cell))
                names.insert(name);
            return names;
        };
        const std::vector<std::string> folder = backticked(cells[1]);
        rows[backticked(cells[0]).front()] = {folder.empty() ? "" : folder.front(),
                                              {libraries(cells[2]), libraries(cells[3])}};
    }
    return rows;
}

std::string listed(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return "{" + text + "}";
}

// The first picture of the section, as each library's row: a word of a line
// is a library when "vorn_" and it (or "vorn", for the program) is one.
std::map<std::string, int> pictureRows(const std::string& section, const Tree& tree)
{
    std::map<std::string, int> rows;
    const size_t open = section.find("```\n");
    const size_t close = section.find("```\n", open + 4);
    if (open == std::string::npos || close == std::string::npos)
        return rows;
    std::istringstream lines(section.substr(open + 4, close - open - 4));
    int row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            const std::string library = word == "vorn" ? word : "vorn_" + word;
            if (tree.builtIn.count(library))
                rows[library] = row;
        }
    }
    return rows;
}

class ArchitectureSection : public ::testing::Test {
protected:
    const std::string section = architectureSection();
    const Tree tree = readTree(sourceDir());
};

TEST_F(ArchitectureSection, EveryNameItQuotesIsInTheTree)
{
    ASSERT_FALSE(section.empty()) << "README.md has no Architecture section";
    std::set<std::string> missing;
    for (const std::string& name : backticked(section))
        if (!found(tree, name))
            missing.insert(name);
    EXPECT_TRUE(missing.empty()) << "the Architecture section of README.md quotes what the tree does not have: "
                                 << listed(missing);
}

TEST_F(ArchitectureSection, ItsTableIsWhatTheBuildLinks)
{
    const std::map<std::string, Row> table = libraryTable(section);
    ASSERT_FALSE(tree.builtIn.empty()) << "no CMakeLists.txt read under " << sourceDir();
    for (const auto& [library, folder] : tree.builtIn) {
        const auto row = table.find(library);
        if (row == table.end()) {
            ADD_FAILURE() << library << " (" << folder << "/CMakeLists.txt) has no row in README.md's table";
            continue;
        }
        const auto built = tree.links.find(library);
        const Links links = built == tree.links.end() ? Links() : built->second;
        EXPECT_EQ(row->second.folder, folder) << library << "'s folder";
        EXPECT_EQ(row->second.links.publicly, links.publicly)
            << library << " links publicly " << listed(links.publicly) << ", the table says "
            << listed(row->second.links.publicly);
        EXPECT_EQ(row->second.links.privately, links.privately)
            << library << " links privately " << listed(links.privately) << ", the table says "
            << listed(row->second.links.privately);
    }
    for (const auto& [library, row] : table)
        EXPECT_TRUE(tree.builtIn.count(library)) << "the table's " << library << " is built by no CMakeLists.txt";
}

TEST_F(ArchitectureSection, ItsPictureDrawsEveryLibraryAboveWhatItLinks)
{
    const std::map<std::string, int> rows = pictureRows(section, tree);
    for (const auto& [library, folder] : tree.builtIn)
        EXPECT_TRUE(rows.count(library)) << library << " is missing from the picture";
    for (const auto& [library, links] : tree.links) {
        if (!rows.count(library))
            continue;
        for (const std::set<std::string>* side : {&links.publicly, &links.privately})
            for (const std::string& linked : *side)
                EXPECT_LT(rows.at(library), rows.count(linked) ? rows.at(linked) : -1)
                    << library << " links " << linked << ", which the picture does not draw below it";
    }
}

}  // namespace
