#include "platform/model/model_library.h"

#include <cmath>
#include <map>

#include "platform/core/json_read.h"
#include "platform/scene/assets.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const Model>>& Library() {
  static std::map<std::string, std::shared_ptr<const Model>> models;
  return models;
}

std::shared_ptr<AnimationClip> ReadModelClip(const std::string& model, const std::string& animation,
                                             std::string& err) {
  auto m = Models::Find(model, err);
  if (!m) return nullptr;
  const ModelAnimation* a = m->FindAnimation(animation);
  if (!a) return err = "models/" + model + ".glb has no animation \"" + animation + "\"", nullptr;
  return ClipFromModel(*m, *a, err);
}

// Whether every key of the channel is its node's rest value: exporters write a channel for
// every property of every joint (scales of 1 throughout, the fixed lengths of bones), and a
// curve that only ever holds the rest pose costs every soldier's every frame for nothing.
bool HoldsRest(const ModelNode& n, const ModelChannel& ch) {
  float rest[4];
  int dim = 3;
  if (ch.path == ModelChannel::Path::Rotation) {
    dim = 4;
    rest[0] = n.rotation.x, rest[1] = n.rotation.y, rest[2] = n.rotation.z, rest[3] = n.rotation.w;
  } else {
    const vec3& v = ch.path == ModelChannel::Path::Translation ? n.translation : n.scale;
    rest[0] = v.x, rest[1] = v.y, rest[2] = v.z;
  }
  for (size_t k = 0; k + size_t(dim) <= ch.values.size(); k += size_t(dim)) {
    bool same = true, opposite = dim == 4;  // q and -q are one rotation
    for (int d = 0; d < dim; ++d) {
      same = same && std::fabs(ch.values[k + d] - rest[d]) < 1e-5f;
      opposite = opposite && std::fabs(ch.values[k + d] + rest[d]) < 1e-5f;
    }
    if (!same && !opposite) return false;
  }
  return true;
}

// Whether some animation of the file moves the channel's property of its node off the rest pose.
// Only a property that no clip of the file moves may be left out of a clip: one that another clip
// moves must be put back by this one (a soldier who stops running would keep his legs mid-stride).
bool MovedByAny(const Model& model, const ModelChannel& ch) {
  for (const ModelAnimation& a : model.animations)
    for (const ModelChannel& other : a.channels)
      if (other.node == ch.node && other.path == ch.path && !HoldsRest(model.nodes[ch.node], other))
        return true;
  return false;
}

// Model clips come through the clip library as soon as this module is linked.
const bool registered = [] {
  Clips::SetModelClipReader(&ReadModelClip);
  return true;
}();

}  // namespace

std::shared_ptr<const Model> Models::Find(const std::string& name, std::string& err) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return it->second;
  if (!IsSafeAssetName(name)) return err = "model \"" + name + "\": not a valid model name", nullptr;
  const std::string rel = "models/" + name + ".glb";
  std::string full, bytes;
  if (!Assets::Resolve(rel, full, err)) return nullptr;
  if (!ReadRegularFile(full, bytes, err)) return err = rel + ": cannot open it (" + err + ")", nullptr;
  auto m = std::make_shared<Model>();
  if (!ReadGlb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rel, *m, err)) return nullptr;
  m->name = name;
  lib[name] = m;
  return m;
}

void Models::Add(std::shared_ptr<const Model> model) {
  if (model) Library()[model->name] = std::move(model);
}

void Models::Clear() { Library().clear(); }

std::shared_ptr<AnimationClip> ClipFromModel(const Model& model, const ModelAnimation& anim,
                                             std::string& err) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = anim.name;
  clip->length = anim.length;
  if (!anim.wrapMode.empty() && !ParseWrapMode(anim.wrapMode, clip->wrapMode))
    return err = "models/" + model.name + ".glb: animation \"" + anim.name + "\": wrapMode \"" +
                 anim.wrapMode + "\" is not Default, Once, Loop, PingPong or ClampForever",
           nullptr;
  for (const ModelChannel& ch : anim.channels) {
    if (!MovedByAny(model, ch)) continue;
    AnimationCurve c;
    c.path = model.Path(ch.node);
    c.step = ch.step;
    c.times = ch.times;
    if (ch.path == ModelChannel::Path::Rotation) {
      c.property = CurveProperty::LocalRotation;
      c.dim = 4;
      c.values.resize(ch.values.size());
      // The file keeps x, y, z, w; the game's keys are w, x, y, z, each on the side of the
      // previous key so that blending between keys takes the short way.
      for (size_t k = 0; k * 4 < ch.values.size(); ++k) {
        float* o = &c.values[k * 4];
        const float* in = &ch.values[k * 4];
        o[0] = in[3], o[1] = in[0], o[2] = in[1], o[3] = in[2];
        if (k > 0) {
          const float* p = o - 4;
          if (p[0] * o[0] + p[1] * o[1] + p[2] * o[2] + p[3] * o[3] < 0)
            for (int d = 0; d < 4; ++d) o[d] = -o[d];
        }
      }
    } else {
      c.property = ch.path == ModelChannel::Path::Translation ? CurveProperty::LocalPosition
                                                              : CurveProperty::LocalScale;
      c.dim = 3;
      c.values = ch.values;
    }
    clip->curves.push_back(std::move(c));
  }
  return clip;
}

}  // namespace engine
