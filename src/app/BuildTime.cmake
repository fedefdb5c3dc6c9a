# Writes OUTPUT, a source file that defines buildTimestamp() with the
# current local time, e.g. "Tue Dec 5 05:39:16 2026" (day not padded).
string(TIMESTAMP weekday "%a")
string(TIMESTAMP month "%b")
string(TIMESTAMP day "%d")
string(TIMESTAMP clock "%H:%M:%S")
string(TIMESTAMP year "%Y")
math(EXPR day "${day}")
file(WRITE "${OUTPUT}"
  "#include \"app/BuildTime.h\"\n\n"
  "const char* buildTimestamp() { return \"${weekday} ${month} ${day} ${clock} ${year}\"; }\n")
