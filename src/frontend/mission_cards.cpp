#include "frontend/mission_cards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/picture_codec.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/rect_transform.h"

namespace game {

using engine::Json;

namespace {

constexpr uint32_t kMagic = 0x32434d4b;      // "KMC2": the header, then the picture as a JPEG
constexpr uint64_t kVersion = 2;             // bump when the way a card is drawn changes
constexpr int kJpegQuality = 88;             // no blocking to see at the carousel's size
constexpr uint64_t kLargestFile = 4u << 20;  // a card file past this is not ours
constexpr int kLargestSide = 1024;           // pixels, on the largest screens
constexpr uint64_t kHeader = 24;             // magic, width, height, key, the JPEG's bytes

// Xors in each byte and then multiplies, in the manner of FNV-1a; unsigned overflow simply wraps.
// Passing an earlier result as h continues that hash, which lets one key cover several strings.
uint64_t Hash(const std::string& text, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string LevelFile(int level) { return "levels/level" + std::to_string(level) + ".json"; }

bool ReadText(const std::string& relative, std::string& out) {
  std::string full, err;
  if (!engine::Assets::Resolve(relative, full, err)) return false;
  // Opened as binary so the hash covers the exact bytes on disk, line endings included.
  std::ifstream f(full, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// Only what draws the ground: names, placements and mesh renderers, on the stage layer. Soldiers
// (templates), triggers, sounds and scripts stay out, so nothing of the mission runs in the menu.
Json StripToMeshes(const Json& o) {
  // Builds a new object from a short list of keys, so anything not named here is dropped. Leaving
  // out a child drops everything below it as well. Inactive children are skipped because the
  // active flag is not copied and they would otherwise show up in the picture.
  Json out = Json::object();
  for (const char* k : {"name", "position", "rotation", "scale"})
    if (o.contains(k)) out[k] = o[k];
  out["layer"] = MissionCards::kStageLayer;
  Json comps = Json::array();
  if (auto it = o.find("components"); it != o.end() && it->is_array())
    for (const Json& c : *it)
      if (c.is_object() && c.value("type", "") == "MeshRenderer") {
        Json m = c;
        m["isStatic"] = false;  // borrowed for a frame: not worth a static batch
        comps.push_back(std::move(m));
      }
  if (!comps.empty()) out["components"] = std::move(comps);
  Json kids = Json::array();
  if (auto it = o.find("children"); it != o.end() && it->is_array())
    for (const Json& c : *it)
      if (c.is_object() && !c.contains("template") && !c.contains("include") && c.value("active", true))
        kids.push_back(StripToMeshes(c));
  if (!kids.empty()) out["children"] = std::move(kids);
  return out;
}

// Sets the layer on the whole tree below t, since each object carries its own.
void SetLayer(engine::Transform& t, int layer) {
  t.gameObject()->layer = layer;
  for (size_t i = 0; i < t.childCount(); ++i) SetLayer(*t.GetChild(int(i)), layer);
}

}  // namespace

void MissionCards::Reflect(engine::TypeBuilder<MissionCards>& t) {
  t.Field("pictures", &MissionCards::pictures)
      .Field("width", &MissionCards::width)
      .Field("height", &MissionCards::height)
      .Field("fromCache", &MissionCards::fromCache)
      .Field("drawn", &MissionCards::drawn);
}
KM_REFLECT(MissionCards)

std::string MissionCards::CacheFolder() {
  // Only the game's own folders are made, under a base that already exists: a HOME or cache
  // folder that names nothing stays that way, and the pictures are simply drawn each start.
  std::string root, cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    root = xdg;
    cache = root;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    root = home;
    cache = root + "/.cache";
  } else {
    return "";
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return "";
  return cache + "/keldmark/cards";
}

void MissionCards::Start() {
  if (!engine::Renderer::available()) return;  // headless: the plain cards stay
  // The spawns are the gameplay scene's markers, one per level in order.
  Json gameplay;
  std::string err;
  std::vector<engine::vec3> spawns;
  if (engine::Assets::ReadJson("scenes/GamePlay.json", gameplay, err) && gameplay.contains("objects"))
    for (const Json& o : gameplay["objects"])
      if (o.is_object() && o.value("name", "") == "First Person Positions" && o.contains("children"))
        for (const Json& m : o["children"]) {
          engine::vec3 p{0};
          if (m.contains("position") && m["position"].is_array() && m["position"].size() == 3)
            p = {m["position"][0].get<float>(), m["position"][1].get<float>(), m["position"][2].get<float>()};
          spawns.push_back(p);
        }
  FitPictureSize();
  cards_.assign(pictures.size(), Card{});
  for (int i = 0; i < int(pictures.size()); ++i) {
    std::string text;
    if (i >= int(spawns.size()) || !ReadText(LevelFile(i), text)) {
      KM_WARN("mission card " << i << ": no level file or spawn marker; the card stays plain");
      continue;
    }
    Card& c = cards_[size_t(i)];
    c.spawn = spawns[size_t(i)];
    char place[96];
    std::snprintf(place, sizeof place, "%.3f %.3f %.3f %d %d %llu", c.spawn.x, c.spawn.y, c.spawn.z, width,
                  height, static_cast<unsigned long long>(kVersion));
    c.key = Hash(text, Hash(place));
    if (!ReadCache(i)) pending_.push_back(i);
  }
}

void MissionCards::FitPictureSize() {
  // Drawn at the size the carousel shows them on this screen (460 x 220 pixels in a 1280 x 720
  // window, 690 x 330 on a 2340 x 1080 phone): no pixel is drawn, kept or uploaded that the
  // player never sees. A card without a place on screen keeps the size it was given.
  engine::RawImage* img = pictures.empty() ? nullptr : pictures[0].get();
  auto* place = img ? img->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!place) return;
  const engine::Rect r = place->ScreenRect();
  const int w = int(std::lround(r.width())), h = int(std::lround(r.height()));
  if (w < 16 || h < 16) return;
  width = std::min(w, kLargestSide);
  height = std::min(h, kLargestSide);
}

bool MissionCards::ReadCache(int level) {
  const std::string folder = CacheFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/level" + std::to_string(level) + ".card";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec || size <= kHeader || size > kLargestFile) return false;
  std::ifstream f(path, std::ios::binary);
  uint32_t magic = 0, w = 0, h = 0, bytes = 0;
  uint64_t key = 0;
  f.read(reinterpret_cast<char*>(&magic), 4);
  f.read(reinterpret_cast<char*>(&w), 4);
  f.read(reinterpret_cast<char*>(&h), 4);
  f.read(reinterpret_cast<char*>(&key), 8);
  f.read(reinterpret_cast<char*>(&bytes), 4);
  if (!f || magic != kMagic || key != cards_[size_t(level)].key || int(w) != width || int(h) != height)
    return false;
  if (size != kHeader + bytes) return false;  // cut short or padded: the decoder would not notice
  std::vector<uint8_t> jpeg(bytes);
  f.read(reinterpret_cast<char*>(jpeg.data()), std::streamsize(jpeg.size()));
  if (!f) return false;
  // A damaged picture, or one of another size than its header says, is drawn again.
  std::vector<uint8_t> rgba;
  int pw = 0, ph = 0;
  if (!engine::DecodePicture(jpeg.data(), jpeg.size(), rgba, pw, ph) || pw != width || ph != height)
    return false;
  Show(level, std::move(rgba));
  ++fromCache;
  return true;
}

void MissionCards::WriteCache(int level, const std::vector<uint8_t>& rgba) const {
  const std::string folder = CacheFolder();
  if (folder.empty()) return;
  std::vector<uint8_t> jpeg;
  if (!engine::EncodeJpeg(rgba, width, height, kJpegQuality, jpeg)) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return;
  const std::string path = folder + "/level" + std::to_string(level) + ".card";
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    const uint32_t magic = kMagic, w = uint32_t(width), h = uint32_t(height);
    const uint64_t key = cards_[size_t(level)].key;
    const uint32_t bytes = uint32_t(jpeg.size());
    f.write(reinterpret_cast<const char*>(&magic), 4);
    f.write(reinterpret_cast<const char*>(&w), 4);
    f.write(reinterpret_cast<const char*>(&h), 4);
    f.write(reinterpret_cast<const char*>(&key), 8);
    f.write(reinterpret_cast<const char*>(&bytes), 4);
    f.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    if (!f) {
      f.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  // Renamed into place, so a crash never leaves half a picture under the real name.
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

// Takes over the pixels, four bytes each for width times height. The card owns the texture, and a
// level without a picture object still keeps its texture.
void MissionCards::Show(int level, std::vector<uint8_t> rgba) {
  Card& c = cards_[size_t(level)];
  c.texture = engine::Texture2D::Create(width, height, std::move(rgba));
  // Onto the GPU now, so the texture lets go of its copy of the pixels before the card is shown.
  engine::Renderer::TextureName(*c.texture);
  engine::RawImage* img = pictures[size_t(level)].get();
  if (!img) return;
  // The image holds only a weak reference, so it does not keep the texture alive; once the card
  // lets go of it, the image gets texture 0.
  std::weak_ptr<engine::Texture2D> weak = c.texture;
  img->texture = [weak]() -> uint32_t {
    auto t = weak.lock();
    return t ? engine::Renderer::TextureName(*t) : 0;
  };
}

// Sets out one level for its picture and returns false if the level cannot be read or built. On
// success stage_ holds every object added to the menu scene, camera included, for ClearStage to
// remove.
bool MissionCards::BeginDrawing(int level) {
  Json doc;
  std::string err;
  if (!engine::Assets::ReadJson(LevelFile(level), doc, err) || !doc.contains("objects") ||
      !doc["objects"].is_array()) {
    KM_WARN("mission card " << level << ": " << (err.empty() ? "no objects" : err));
    return false;
  }
  Json stripped = {{"objects", Json::array()}};
  for (const Json& o : doc["objects"])
    if (o.is_object() && !o.contains("template") && !o.contains("include"))
      stripped["objects"].push_back(StripToMeshes(o));
  // A local scene that ends with this call, which is why its roots are copied and the copies go on
  // the stage.
  engine::Scene borrowed("Mission Card", -1);
  if (!engine::SceneLoader::LoadDocument(borrowed, stripped, LevelFile(level) + " (card)", err)) {
    KM_WARN("mission card " << level << ": " << err);
    return false;
  }
  for (engine::GameObject* root : borrowed.roots()) {
    engine::GameObject* copy = engine::Instantiate(root);
    SetLayer(copy->transform(), kStageLayer);
    stage_.push_back(copy);
  }
  // Made for the first mission drawn and reused for the later ones.
  if (!target_) target_ = engine::RenderTexture::Create(width, height, 24, "mission card");
  engine::GameObject* camObj = engine::GameObject::Create("Mission Card Camera");
  // A little above the player's eyes, the way the player faces at the start.
  camObj->transform().SetPosition(cards_[size_t(level)].spawn + engine::vec3(0, 1.6f, -1.5f));
  camObj->transform().SetEulerAngles({7, 0, 0});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 58;
  cam->nearClipPlane = 0.2f;
  cam->farClipPlane = 400;
  cam->depth = -10;
  cam->targetTexture = target_;
  stage_.push_back(camObj);
  return true;
}

void MissionCards::FinishDrawing() {
  std::vector<uint8_t> rgba;
  if (target_ && engine::Renderer::ReadPixels(*target_, rgba)) {
    // Cached before it is shown, because Show takes the pixels away. ClearStage comes last since
    // it resets drawing_, which these calls use. A failed read is not queued again, so that card
    // stays plain for this run.
    WriteCache(drawing_, rgba);
    Show(drawing_, std::move(rgba));
    ++drawn;
  } else {
    KM_WARN("mission card " << drawing_ << ": the picture could not be read back");
  }
  ClearStage();
}

void MissionCards::ClearStage() {
  for (auto& r : stage_)
    if (engine::GameObject* g = r.get()) engine::Destroy(g);
  stage_.clear();
  drawing_ = -1;
}

void MissionCards::Update() {
  if (drawing_ >= 0) {
    // The stage was set out last frame and drawn in that frame's render pass.
    if (--framesLeft_ > 0) return;
    FinishDrawing();
    // The next mission waits for the following update, so one is never set out in the same update
    // that clears another.
    return;
  }
  while (!pending_.empty()) {
    const int level = pending_.front();
    // Removed before the attempt, so a level that fails is not tried again; the loop goes straight
    // on to the next one.
    pending_.erase(pending_.begin());
    if (!BeginDrawing(level)) {
      ClearStage();
      continue;
    }
    drawing_ = level;
    // The next update counts this down to 0 and reads the picture, after one render pass.
    framesLeft_ = 1;
    return;
  }
}

// The scene is going away with every object in it; only forget them.
void MissionCards::OnDestroy() {
  stage_.clear();
  drawing_ = -1;
}

}  // namespace game
