#pragma once
// Reading JSON data files the one way every loader of the game does: only regular files, a
// nesting limit, numbers that fit a double, and every failure turned into a message with the
// file and the line and column instead of an exception.
#include <string>

#include "platform/core/reflection.h"

namespace engine {

// Data files of the game nest 20 levels at most; a few hundred is plenty and keeps every
// recursive reader (the scene builder, dumps, the material and sound readers) far from the end
// of the stack.
constexpr int kMaxJsonDepth = 256;

// Reads a whole regular file. Folders, FIFOs and devices are refused without blocking on them;
// `err` then says why in a few words ("a folder, not a file"). `missing` is set when there is
// no such file at all.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& err, bool* missing = nullptr);

// Parses `text`; `label` names its source in errors: "input.json: not valid JSON at 12:7 (...)",
// or with `lineFirst` the compiler-like "levels/level3.json:12:7: ..." the scene files use.
// `//` and `/* */` comments are allowed when `comments` is set.
bool ParseJsonText(const std::string& text, const std::string& label, Json& out, std::string& err,
                   bool comments = false, bool lineFirst = false);

// ReadRegularFile then ParseJsonText, with `path` as the label.
bool ReadJsonData(const std::string& path, Json& out, std::string& err, bool comments = false);

}  // namespace engine
