#pragma once
// The pictures on the level carousel's cards: each mission seen from its spawn, drawn once by
// the game's own renderer from that mission's ground (its level file's meshes, set out over the
// island the menu already shows) and kept in the game's cache folder
// ($XDG_CACHE_HOME/keldmark/cards, else ~/.cache/keldmark/cards; none when that base folder does
// not exist). A picture is made again when its level file or spawn changes. One mission is drawn
// per frame, in the background of the menu; a run without a renderer (headless) keeps the plain
// cards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/texture.h"
#include "platform/ui/raw_image.h"

namespace game {

class MissionCards : public engine::Component {
  KM_COMPONENT(MissionCards, engine::Component)
 public:
  // The layer the borrowed level meshes draw on; the menu camera leaves it out.
  static constexpr int kStageLayer = 31;

  std::vector<engine::Ref<engine::RawImage>> pictures;  // one per level, in order
  // The pictures' size in pixels: the size the carousel shows them at on this screen, once the
  // component starts (these are kept when the card has no place on screen).
  int width = 460;
  int height = 220;
  // This run: pictures read back from the cache, and pictures drawn (scripts check both).
  int fromCache = 0;
  int drawn = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Empty when there is no cache base, or it is not an existing folder (nothing is made then).
  static std::string CacheFolder();
  // Every card has its picture (or none will come): nothing left to draw.
  bool finished() const { return pending_.empty() && drawing_ < 0; }

 private:
  void FitPictureSize();
  struct Card {
    uint64_t key = 0;
    engine::vec3 spawn{0};
    std::shared_ptr<engine::Texture2D> texture;
  };
  bool ReadCache(int level);
  void WriteCache(int level, const std::vector<uint8_t>& rgba) const;
  bool BeginDrawing(int level);
  void FinishDrawing();
  void ClearStage();
  void Show(int level, std::vector<uint8_t> rgba);

  std::vector<Card> cards_;
  std::vector<int> pending_;
  std::vector<engine::Ref<engine::GameObject>> stage_;
  std::shared_ptr<engine::RenderTexture> target_;
  int drawing_ = -1;
  int framesLeft_ = 0;
};

}  // namespace game
