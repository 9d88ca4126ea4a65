#pragma once
// A sound the code plays by a name of its own (the grenade's "explosion", the landing's
// "step_land"), declared once as a static NamedClip. Every such name is checked against the
// sound list when the audio module starts, so a name missing from assets/sounds.json is an
// error at start naming the clip and its user, not silence at the moment it should play.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class AudioClip;

class NamedClip {
 public:
  // `name` is the clip's name in the sound list; `user` says who plays it ("the grenade").
  // Both must outlive the program (string literals). Declare at namespace scope.
  NamedClip(const char* name, const char* user);
  NamedClip(const NamedClip&) = delete;
  NamedClip& operator=(const NamedClip&) = delete;

  const char* name() const { return name_; }
  // The clip, looked up by name only when the library was filled or refilled since the last
  // call; nullptr for a name the list does not hold.
  AudioClip* get() const;

  // Resolves every declared name against the clip library; "name (user)" for each missing one.
  static std::vector<std::string> CheckAll();

 private:
  const char* name_;
  const char* user_;
  mutable Ref<AudioClip> clip_;
};

}  // namespace engine
