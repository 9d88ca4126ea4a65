/*
 * Every NamedClip registers itself on construction in one shared list, and CheckAll walks that
 * list, resolving each name through get().
 */
#include "platform/audio/named_clip.h"

#include "platform/audio/audio_clip.h"

namespace engine {

namespace {
std::vector<const NamedClip*>& Declared() {
  // Function-local, so it exists before any static NamedClip in another source file registers.
  static std::vector<const NamedClip*> d;
  return d;
}
}  // namespace

NamedClip::NamedClip(const char* name, const char* user) : name_(name), user_(user) {
  Declared().push_back(this);
}

AudioClip* NamedClip::get() const {
  if (AudioClip* c = clip_.get()) return c;
  AudioClip* c = AudioClip::Find(name_);
  clip_ = c;
  return c;
}

std::vector<std::string> NamedClip::CheckAll() {
  std::vector<std::string> missing;
  for (const NamedClip* n : Declared())
    if (!n->get()) missing.push_back(std::string(n->name_) + " (" + n->user_ + ")");
  return missing;
}

}  // namespace engine
