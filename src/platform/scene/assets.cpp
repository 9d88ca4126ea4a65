/*
 * Turns asset names into paths under one root folder and reads JSON from them. Exists and ReadJson
 * both go through Resolve, which checks the text of the name without touching the disk, and
 * ReadJson then hands the file's text to ParseJson. The root is looked up again on each call, so a
 * later SetRoot affects the next read.
 */
#include "platform/scene/assets.h"

#include <cstdlib>
#include <fstream>

#include "platform/core/json_read.h"
#include "platform/core/module.h"

namespace engine {
namespace {
std::string& RootOverride() {
  static std::string r;
  return r;
}
}  // namespace

std::string Assets::Root() {
  if (!RootOverride().empty()) return RootOverride();
  if (!Modules::Context().assetsDir.empty()) return Modules::Context().assetsDir;
  if (const char* env = std::getenv("KM_ASSETS"); env && *env) return env;
  return "assets";
}

void Assets::SetRoot(const std::string& dir) { RootOverride() = dir; }

bool Assets::Resolve(const std::string& rel, std::string& full, std::string& err) {
  if (rel.empty()) return err = "empty asset path", false;
  if (rel[0] == '/' || rel[0] == '\\') return err = "asset path \"" + rel + "\" must be relative", false;
  // Refuse any ".." segment and control characters.
  size_t start = 0;
  // Whole segments are compared, so "levels/../x" is refused at its second segment while "a..b"
  // passes. The <= also visits the empty segment after a trailing slash.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (rel.compare(start, end - start, "..") == 0)
      return err = "asset path \"" + rel + "\" may not leave the assets folder", false;
    start = end + 1;
  }
  // Reading the bytes as unsigned keeps UTF-8 names valid; as signed values they could be negative
  // and fall below 0x20.
  for (unsigned char ch : rel)
    if (ch < 0x20 || ch == '\\') return err = "asset path \"" + rel + "\" has a bad character", false;
  full = Root() + "/" + rel;
  return true;
}

bool Assets::Exists(const std::string& rel) {
  std::string full, err;
  if (!Resolve(rel, full, err)) return false;
  std::ifstream f(full);
  return f.good();
}

bool Assets::ParseJson(const std::string& text, const std::string& label, Json& out, std::string& err) {
  return ParseJsonText(text, label, out, err, /*comments=*/true, /*lineFirst=*/true);
}

bool Assets::ReadJson(const std::string& rel, Json& out, std::string& err) {
  std::string full;
  if (!Resolve(rel, full, err)) return false;
  std::string text;
  if (!ReadRegularFile(full, text, err)) return err = rel + ": cannot open it (" + err + ")", false;
  return ParseJson(text, rel, out, err);
}

}  // namespace engine
