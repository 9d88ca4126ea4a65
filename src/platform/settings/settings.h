#pragma once
// The stored settings: integers, floats and strings by key that survive a restart (coins,
// unlocked levels, volumes). One human-readable JSON file, <folder>/settings.json. Values keep
// their type: a key written with SetInt reads back only through GetInt.
//
// The settings module opens the store at start-up (order 0, before every other module) and
// saves it at shutdown; writers that must not lose a value to a crash call Save() at once.
// Main thread only.
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  // Reads; a missing key, or one stored with another type (logged once), gives `def`.
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");

  // Writes, kept in memory until Save(). A non-finite float is refused (logged): JSON cannot
  // hold it and it would spoil the file.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the file if anything changed since the last save. The write goes to a temporary
  // file that is synced and renamed over the old one, so a crash never leaves half a file.
  // False (with the reason logged and in LastError()) when the file could not be written.
  static bool Save();
  // Saves and closes any open store, then reads <dir>/settings.json, creating `dir` when
  // missing (with `base`: only the folders below `base`, which must exist). A file that is not
  // JSON or not an object is moved aside to settings.json.bad-<UTC time> (the newest five are
  // kept) and the store starts empty; a value that does not read drops only its key (logged,
  // with a bad copy of the file kept). False when the folder cannot be made or the file is
  // there but cannot be read: the store then works in memory only and never saves over it.
  static bool Open(const std::string& dir, const std::string& base = "");
  // Saves and forgets the open store; reads give defaults until the next Open.
  static void Close();

  // The folder the game uses: `overrideDir` when not empty (--settings-dir), else
  // $XDG_CONFIG_HOME/keldmark, else ~/.config/keldmark.
  static std::string DefaultFolder(const std::string& overrideDir = "");
  // The folder that must already exist for DefaultFolder to be made: the parent of
  // `overrideDir`, else $XDG_CONFIG_HOME, else the home folder.
  static std::string DefaultBase(const std::string& overrideDir = "");
  static const std::string& Folder();  // empty when no store is open
  static std::string FilePath();       // <Folder()>/settings.json, empty when none is open
  static bool HasUnsavedChanges();
  static const std::string& LastError();  // why the last Open or Save failed, else empty

  // Every key in sorted order (the console's `prefs list`).
  static std::vector<std::string> Keys();
  // "120 (int)", "0.4 (float)", "\"abc\" (string)"; empty when missing.
  static std::string Describe(const std::string& key);
};

}  // namespace engine
