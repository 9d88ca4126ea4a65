#pragma once
// The game's data folder (scenes/, levels/, templates/, clips/, ...) and safe reads from it.
#include <string>

#include "platform/core/reflection.h"

namespace engine {

class Assets {
 public:
  // The assets folder: the runner's --assets, else $KM_ASSETS, else "assets".
  static std::string Root();
  static void SetRoot(const std::string& dir);
  // Joins a path inside the assets folder. Absolute paths and ".." are refused, so a name
  // read from a data file can never reach outside the game's folder.
  static bool Resolve(const std::string& relative, std::string& full, std::string& err);
  // Reads and parses a JSON asset; errors name the file and the line and column.
  static bool ReadJson(const std::string& relative, Json& out, std::string& err);
  // Parses JSON text; `label` names its source in errors.
  static bool ParseJson(const std::string& text, const std::string& label, Json& out, std::string& err);
  static bool Exists(const std::string& relative);
};

}  // namespace engine
