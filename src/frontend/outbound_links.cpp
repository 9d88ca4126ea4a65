/*
 * Looks up web addresses from a configuration file and opens them on request. The first Address
 * call loads the file into a shared static state, and Open goes through Address, so no setup call
 * is needed.
 */
#include "frontend/outbound_links.h"

#include <array>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/assets.h"

namespace game {
namespace {

constexpr const char* kFile = "links.json";
// In the order of the Link enum, whose values index both this list and the addresses.
constexpr std::array<const char*, 3> kKeys = {"moreGames", "rateUs", "privacyPolicy"};

struct Loaded {
  bool read = false;
  std::array<std::string, 3> address;
};

Loaded& State() {
  static Loaded s;
  return s;
}

void Load() {
  Loaded& s = State();
  s = Loaded{};
  // Set before reading, so a missing or broken file is reported once and not read again on each
  // click.
  s.read = true;
  engine::Json doc;
  std::string err;
  if (!engine::Assets::ReadJson(kFile, doc, err)) {
    KM_ERROR("outbound links: " << err);
    return;
  }
  if (!doc.is_object()) {
    KM_ERROR(kFile << ": the document must be an object of addresses");
    return;
  }
  for (size_t i = 0; i < kKeys.size(); ++i) {
    auto it = doc.find(kKeys[i]);
    if (it == doc.end() || !it->is_string()) {
      KM_ERROR(kFile << ": /" << kKeys[i] << ": missing or not a string");
      // One bad entry stays empty while the others still load.
      continue;
    }
    const std::string& url = it->get_ref<const std::string&>();
    if (!engine::Application::IsWebAddress(url)) {
      KM_ERROR(kFile << ": /" << kKeys[i] << ": \"" << url << "\" is not a plain http(s) address");
      continue;
    }
    s.address[i] = url;
  }
}

}  // namespace

// The reference points into the shared state, so Reload changes the text behind it.
const std::string& OutboundLinks::Address(Link link) {
  if (!State().read) Load();
  return State().address[size_t(link)];
}

bool OutboundLinks::Open(Link link) {
  const std::string& url = Address(link);
  if (url.empty()) {
    KM_WARN("no address configured for " << kKeys[size_t(link)] << " in " << kFile);
    return false;
  }
  return engine::Application::OpenURL(url);
}

void OutboundLinks::Reload() { Load(); }

}  // namespace game
