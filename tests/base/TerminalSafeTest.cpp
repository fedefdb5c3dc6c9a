// What reaches a terminal from script text, names and files: bytes a
// terminal would act on are escaped, text in any language is kept.
#include <gtest/gtest.h>

#include <string>

#include "base/Diagnostics.h"

namespace {

struct SafeCase {
    std::string text;
    std::string line;  // as terminalSafeLine shows it
};

TEST(TerminalSafe, ControlsAreEscapedAndTextIsKept)
{
    const SafeCase cases[] = {
        {"plain text", "plain text"},
        {"tab\tkept", "tab\tkept"},
        {"ends\nhere", "ends\\x0ahere"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {"bad \xff byte", "bad \\xff byte"},
        {"cut \xc3", "cut \\xc3"},
        // C1 controls are valid UTF-8 but act like ESC [ or a line end.
        {"csi \xc2\x9b"
         "2J",
         "csi \\xc2\\x9b2J"},
        {"next \xc2\x85line", "next \\xc2\\x85line"},
        {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        // The first printable characters after them, and other scripts, stay.
        {"\xc2\xa0nbsp \xc2\xa9", "\xc2\xa0nbsp \xc2\xa9"},
        {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5"},
    };
    for (const SafeCase& c : cases) {
        EXPECT_EQ(terminalSafeLine(c.text), c.line) << c.line;
        std::string kept = c.line;
        for (size_t at = 0; (at = kept.find("\\x0a", at)) != std::string::npos;)
            kept.replace(at, 4, "\n");
        EXPECT_EQ(terminalSafe(c.text), kept) << "line ends are kept where text may span lines";
    }
}

}  // namespace
