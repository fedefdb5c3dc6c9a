#pragma once
#include <string>

class ScriptHost;

// Reads the show script "data/script.txt" block by block and hands every
// declaration and command to its host.
class ScriptParser {
public:
    explicit ScriptParser(ScriptHost& host);

    bool readHeader();
    bool readResources();
    bool readObjects();
    bool readScript();

private:
    ScriptHost& host;
    std::string fileName = "data/script.txt";
};
