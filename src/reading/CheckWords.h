/*
 * Inline helpers for quoting a name in single quotes, a linear membership test on a name list, and
 * copying a diagnostic with a new message.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "base/Diagnostics.h"

// Small texts and lookups the checker's host uses throughout.

inline std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

inline bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

inline Diagnostic withMessage(Diagnostic place, const std::string& message)
{
    place.message = message;
    return place;
}
