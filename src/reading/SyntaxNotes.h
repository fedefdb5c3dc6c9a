#pragma once
#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "script/ScriptParser.h"

// Notes for a line that matches no statement of its block: the statement
// it comes closest to (by the reader's own patterns) and what is missing,
// extra or malformed at which word; where one change makes the line valid,
// the line as it would then read. `tokens` are the line's words as the
// patterns were tried on them, `lineText` the line as written.
std::vector<DiagnosticNote> explainSyntax(StatementBlock block, const TokenList& tokens, const std::string& lineText);
