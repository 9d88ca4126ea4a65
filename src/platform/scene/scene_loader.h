#pragma once
// Builds scenes from JSON files. The format is written down in docs/scene-format.md.
//
// A load is all or nothing: any bad value stops it with "file: /json/pointer: what is wrong"
// and the partly built scene is thrown away, so the game never runs a half-read level.
#include <memory>
#include <string>

#include "platform/core/reflection.h"

namespace engine {

class Scene;

class SceneLoader {
 public:
  // Builds the file at `path` (inside the assets folder) into `scene`, which must not be
  // active yet. Objects get Awake/OnEnable when the scene is activated.
  static bool LoadInto(Scene& scene, const std::string& path, std::string& err);
  // The same for a document in memory; `label` names it in errors.
  static bool LoadDocument(Scene& scene, const Json& doc, const std::string& label, std::string& err);
  // A new scene built from a file, or null with the error.
  static std::unique_ptr<Scene> Load(const std::string& path, const std::string& name, int buildIndex,
                                     std::string& err);
  // While a component checks its loaded fields (OnFieldsLoaded): where its entry is, as
  // "file: /json/pointer", so a component that copes with a missing piece can warn about it.
  // Empty outside a load.
  static const std::string& CheckingAt();
};

}  // namespace engine
