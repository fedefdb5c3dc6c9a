#pragma once

// When this binary was built, e.g. "Tue Dec 15 05:39:16 2026"; generated
// afresh on every build.
const char* buildTimestamp();
