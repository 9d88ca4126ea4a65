// The system's preferred languages through SDL, which reads the desktop's locale settings
// (LANG and LANGUAGE on Linux) or, in a browser, navigator.languages. SDL needs no Init for it.
#include <SDL.h>

#include "platform/locale/strings.h"

namespace engine {

std::vector<std::string> Strings::SystemLanguages() {
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string tag = l->language;
    if (l->country) tag += std::string("-") + l->country;
    out.push_back(std::move(tag));
  }
  SDL_free(list);
  return out;
}

}  // namespace engine
