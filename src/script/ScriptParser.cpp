// Placeholder until the script reader lands: every block read fails.
#include "script/ScriptParser.h"

#include <iostream>

ScriptParser::ScriptParser(ScriptHost& scriptHost) : host(scriptHost) {}

static bool notYet()
{
    std::cerr << "Could not open script file: data/script.txt" << std::endl;
    return false;
}

bool ScriptParser::readHeader() { return notYet(); }
bool ScriptParser::readResources() { return notYet(); }
bool ScriptParser::readObjects() { return notYet(); }
bool ScriptParser::readScript() { return notYet(); }
