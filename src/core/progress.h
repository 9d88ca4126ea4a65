#pragma once
// The player's stored progress: the coin balance, the health packs owned, the missions unlocked
// and each mission's last checkpoint, plus whatever further keys a feature keeps through its
// own ProgressRecord (star ratings, records). This is the only writer of those keys: the
// completion dialog, the store, the health-pack button and the checkpoints all change them
// through here, and each change is saved at once, since coins and unlocked missions are what a
// player would hate to lose to a crash. Main thread only, like the stored settings beneath it.
#include <string>

namespace game {

// What completing a mission paid, for the completion dialog to show.
struct CompletionReward {
  int coinsBefore = 0;        // the balance before the pay
  int coinsWon = 0;           // 150 + 30 x level, or 0 when the balance was above the ceiling
  bool unlockedNext = false;  // the next mission opened
};

enum class Purchase { Bought, TooFewCoins, AtLimit };

// A feature's own stored keys, kept apart from the game's: every key it writes is
// "<owner>.<name>" (a record owned by "Stars" writes "Stars.level3"), so it can never touch
// the coins or another feature's keys. Writes stay in memory until Save().
class ProgressRecord {
 public:
  const std::string& owner() const { return owner_; }
  std::string Key(const std::string& name) const { return owner_ + "." + name; }
  int GetInt(const std::string& name, int def = 0) const;
  float GetFloat(const std::string& name, float def = 0) const;
  bool Has(const std::string& name) const;
  void SetInt(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void Delete(const std::string& name);
  // Writes the record's changes (and any other pending settings) to disk; false on failure.
  bool Save();

 private:
  friend class Progress;
  explicit ProgressRecord(std::string owner) : owner_(std::move(owner)) {}
  std::string owner_;
};

class Progress {
 public:
  Progress() = delete;

  static constexpr int kCoinCeiling = 10000;  // no coins are paid while the balance is above it

  static int Coins();
  static int HealthPacks();
  // The highest mission number the player may start: missions 0 to it are open.
  static int LevelsUnlocked();
  static bool IsUnlocked(int level) { return level >= 0 && level <= LevelsUnlocked(); }

  // `level` was completed: pays 150 + 30 x level coins while the balance is at most the
  // ceiling (the sum may pass it), and opens the next mission when `level` was the last open
  // one (replaying an earlier mission opens nothing). Saved at once.
  static CompletionReward CompleteLevel(int level);
  // Buys `packs` health packs for `price` coins: refused when the player already holds
  // `limit` or more, or has fewer coins than the price. Coins and packs are saved together.
  static Purchase BuyHealthPacks(int packs, int price, int limit);
  // Spends one health pack; false with none left. Saved at once.
  static bool UseHealthPack();

  // The number of the last checkpoint the player reached in `level` (0: none yet), and the
  // checkpoint collector's record of a new one, saved at once.
  static int Checkpoint(int level);
  static void ReachCheckpoint(int level, int number);

  // The stored keys of the feature named `owner` (letters and digits, like "Stars" or
  // "Records"). Ask for it wherever the feature needs it; the same owner always gets the same
  // keys.
  static ProgressRecord Record(const std::string& owner);
};

}  // namespace game
