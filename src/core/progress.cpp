/*
 * Reads and changes the player's coins, health packs, unlocked missions and checkpoints in the
 * stored settings, with no cached copy. Each change in Progress sets its keys first and then saves
 * once through SaveNow. ProgressRecord prefixes its owner's name to the key and leaves saving to
 * its user.
 */
#include "core/progress.h"

#include <algorithm>
#include <cctype>

#include "core/my_game_constants.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/settings/settings.h"

namespace game {

using engine::Settings;

namespace {
constexpr int kDefaultHealthPacks = 1;  // a first run owns one pack

// A failed save is only logged. Callers are not told, so CompleteLevel still returns its reward
// and BuyHealthPacks still answers Bought.
void SaveNow(const char* what) {
  if (!Settings::Save()) KM_WARN("Progress: " << what << " not saved: " << Settings::LastError());
}
}  // namespace

int Progress::Coins() { return Settings::GetInt(MyGameConstants::coins, 0); }

int Progress::HealthPacks() {
  // A negative stored count reads as 0, so UseHealthPack refuses it and a purchase adds to 0.
  return std::max(0, Settings::GetInt(MyGameConstants::healthPacks, kDefaultHealthPacks));
}

int Progress::LevelsUnlocked() { return Settings::GetInt(MyGameConstants::levelsUnlocked, 0); }

CompletionReward Progress::CompleteLevel(int level) {
  CompletionReward r;
  const int unlocked = LevelsUnlocked();
  if (level == unlocked) {
    Settings::SetInt(MyGameConstants::levelsUnlocked, unlocked + 1);
    r.unlockedNext = true;
  }
  r.coinsBefore = Coins();
  // The ceiling is tested before the pay: a balance of 10000 at level 2 earns 210 and becomes
  // 10210, after which the next completion pays 0. The max keeps a negative level at the base 150.
  r.coinsWon = r.coinsBefore <= kCoinCeiling ? 150 + 30 * std::max(0, level) : 0;
  if (r.coinsWon > 0) Settings::SetInt(MyGameConstants::coins, r.coinsBefore + r.coinsWon);
  SaveNow("the completion's coins and unlock");
  return r;
}

Purchase Progress::BuyHealthPacks(int packs, int price, int limit) {
  KM_CHECK(packs > 0 && price >= 0);
  const int owned = HealthPacks();
  // The limit is tested before the price, so a player who is at the limit and also short of coins
  // gets AtLimit. Both refusals return before anything is written.
  if (owned >= limit) return Purchase::AtLimit;
  const int coins = Coins();
  if (coins < price) return Purchase::TooFewCoins;
  // Both values in one save: a purchase is paid for and must survive a crash.
  Settings::SetInt(MyGameConstants::coins, coins - price);
  Settings::SetInt(MyGameConstants::healthPacks, owned + packs);
  SaveNow("the purchase");
  return Purchase::Bought;
}

bool Progress::UseHealthPack() {
  // With nothing stored yet the default pack counts: the first use stores 0, and the default no
  // longer applies.
  const int owned = HealthPacks();
  if (owned <= 0) return false;
  Settings::SetInt(MyGameConstants::healthPacks, owned - 1);
  SaveNow("the health pack used");
  return true;
}

int Progress::Checkpoint(int level) {
  return Settings::GetInt(MyGameConstants::UnlockCheckPointKey(level), 0);
}

void Progress::ReachCheckpoint(int level, int number) {
  // The number is stored as given, without comparing it to the old one, so a lower checkpoint
  // replaces a higher one.
  Settings::SetInt(MyGameConstants::UnlockCheckPointKey(level), number);
  SaveNow("the checkpoint");
}

ProgressRecord Progress::Record(const std::string& owner) {
  // An owner name is the programmer's choice, never data: a bad one is a bug in the caller.
  KM_CHECK(!owner.empty() &&
           std::all_of(owner.begin(), owner.end(), [](unsigned char c) { return std::isalnum(c) != 0; }));
  // ProgressRecord's constructor is private and open to Progress as a friend, so a new owner name
  // has to pass the check above.
  return ProgressRecord(owner);
}

int ProgressRecord::GetInt(const std::string& name, int def) const {
  return Settings::GetInt(Key(name), def);
}
float ProgressRecord::GetFloat(const std::string& name, float def) const {
  return Settings::GetFloat(Key(name), def);
}
bool ProgressRecord::Has(const std::string& name) const { return Settings::HasKey(Key(name)); }
void ProgressRecord::SetInt(const std::string& name, int value) { Settings::SetInt(Key(name), value); }
void ProgressRecord::SetFloat(const std::string& name, float value) { Settings::SetFloat(Key(name), value); }
void ProgressRecord::Delete(const std::string& name) { Settings::DeleteKey(Key(name)); }

bool ProgressRecord::Save() {
  if (Settings::Save()) return true;
  KM_WARN("Progress: " << owner_ << " not saved: " << Settings::LastError());
  return false;
}

}  // namespace game
