/*
 * Reads a level's JSON file and walks its object tree depth first, adding to one LevelContent that
 * is passed down by reference. The two tallies it gathers are what built() tests. If the file
 * can't be read, both stay at zero and readable stays false.
 */
#include "bot/level_content.h"

#include <array>
#include <string_view>

#include "platform/core/reflection.h"
#include "platform/scene/assets.h"

namespace bot {
namespace {

// Components that give a mission something to do besides its kills.
constexpr std::array<std::string_view, 8> kObjectives = {
    "LevelFinish", "Checkpoint",    "LevelFinishCheckpoint",  "CollectCheckPoint",
    "TreeCutting", "ArcheryDamage", "TargetBoardsController", "PickUp"};

bool Counts(const std::string& name) {
  return name.find("Enemy") != std::string::npos || name.find("General") != std::string::npos;
}

void Walk(const engine::Json& obj, LevelContent& c) {
  if (!obj.is_object()) return;
  const std::string name = obj.value("name", std::string());
  bool body = false;
  if (auto t = obj.find("template"); t != obj.end() && t->is_string())
    body = *t == "Enemy" || *t == "General" || Counts(t->get<std::string>());
  if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array()) {
    for (const engine::Json& comp : *comps) {
      const std::string type = comp.is_object() ? comp.value("type", std::string()) : std::string();
      if (type == "BreakableObject" || type == "NpcDamageReceiver" || type == "AI") body = true;
      // Tallies matching components, not objects: one object carrying both Checkpoint and PickUp
      // adds two.
      for (std::string_view o : kObjectives)
        if (type == o) ++c.objectiveObjects;
    }
  }
  // Both signs are needed: an object named "EnemySpawn" with no matching template or component is
  // not counted, nor is one named "Guard" with an AI component.
  if (body && Counts(name)) ++c.requiredEnemies;
  // Children are visited whether or not the parent counted, so nested soldiers are found at any
  // depth.
  if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
    for (const engine::Json& k : *kids) Walk(k, c);
}

}  // namespace

LevelContent ReadLevelContent(int level) {
  LevelContent c;
  engine::Json j;
  if (!engine::Assets::ReadJson("levels/level" + std::to_string(level) + ".json", j, c.error)) return c;
  c.readable = true;
  if (auto objs = j.find("objects"); objs != j.end() && objs->is_array())
    for (const engine::Json& o : *objs) Walk(o, c);
  return c;
}

}  // namespace bot
