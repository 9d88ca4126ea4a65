#pragma once
// The three addresses the front end opens: the developer's store page, the game's store page
// and the privacy policy. They are the game's own configuration (assets/links.json), read once,
// so no scene file can point a button somewhere else. An entry that is missing or is not a plain
// http(s) address is logged with the file and key and its button opens nothing.
#include <string>

namespace game {

enum class Link { MoreGames, RateUs, PrivacyPolicy };

class OutboundLinks {
 public:
  // The configured address, or empty when the entry is missing or refused.
  static const std::string& Address(Link link);
  // Hands the address to the platform's opener; false when there is none or it was refused.
  static bool Open(Link link);
  // Reads assets/links.json again (tests; the game reads it on first use).
  static void Reload();
};

}  // namespace game
