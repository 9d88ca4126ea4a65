/*
 * Blends the clips playing on an object into one value per animated property and writes that value
 * to the scene. Bind resolves paths, fields and event methods once, into channels shared by curves
 * that drive the same property, so the per-frame work goes by index. Add collects contributions;
 * Apply sorts them by layer, has Accumulate sum the samples into the channels, then has Write
 * store the results. Indexes into channels_ and bound_ tie these steps together and stay valid
 * until Clear empties both lists. Events run apart from blending: FireSpan cuts a stretch of
 * player time into passes and FireEvents makes the calls.
 */
#include "platform/animation/pose_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {

namespace {
// A rotation key of four values (w, x, y, z), as model clips keep them; sampling blends the
// four linearly, so normalise.
quat QuatKey(const float* v) {
  quat q(v[0], v[1], v[2], v[3]);
  const float l = glm::length(q);
  // Keys pointing opposite ways can blend to almost zero length; the identity stands in so nothing
  // is divided by zero.
  return l > 1e-8f ? q / l : quat(1, 0, 0, 0);
}
}  // namespace

// Kind, object, component and field together identify a channel; dim and the type flags do not, so
// a later match keeps those of the first binding. Two clips that animate one object's
// localPosition get the same index here, and that sharing is what lets Apply blend them.
int PoseMixer::FindOrAddChannel(Kind kind, GameObject* obj, Component* comp, const FieldInfo* field, int dim,
                                bool isBool, bool isInt, const Json& shape) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.kind == kind && c.object.get() == obj && c.component.get() == comp && c.field == field)
      return int(i);
  }
  Channel c;
  c.kind = kind;
  c.object = obj;
  c.component = comp;
  c.field = field;
  c.dim = dim;
  c.isBool = isBool;
  c.isInt = isInt;
  // Starting from the field's current JSON gives a vector field an array of the right size, whose
  // elements Write then overwrites.
  c.scratch = shape;
  channels_.push_back(std::move(c));
  return int(channels_.size() - 1);
}

// Each failing return uses the comma operator: it sets err, then yields -1. Until the final loop
// over pending the mixer's lists are untouched. Binding a clip twice under the same root gives two
// indexes that share channels.
int PoseMixer::Bind(std::shared_ptr<const AnimationClip> clip, GameObject* root, std::string& err) {
  if (!clip || !root) return err = "no clip or object to bind", -1;
  const std::string where = "clip \"" + clip->name + "\" on \"" + root->Path() + "\": ";
  Bound b;
  b.clip = clip;
  // Resolve everything first, so a failing clip adds no half-made channels.
  struct Pending {
    Kind kind;
    GameObject* obj;
    Component* comp;
    const FieldInfo* field;
    int dim;
    bool isBool, isInt;
    Json shape;
  };
  std::vector<Pending> pending;
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    const AnimationCurve& c = clip->curves[i];
    std::string at = where + "curve " + std::to_string(i) + ": ";
    GameObject* obj = root;
    if (!c.path.empty()) {
      Transform* t = root->transform().Find(c.path);
      if (!t) return err = at + "no child \"" + c.path + "\"", -1;
      obj = t->gameObject();
    }
    Pending p{Kind::Position, obj, nullptr, nullptr, c.dim, c.isBool, false, Json()};
    switch (c.property) {
      case CurveProperty::LocalPosition:
        p.kind = Kind::Position;
        break;
      case CurveProperty::LocalRotation:
        p.kind = Kind::Rotation;
        break;
      case CurveProperty::LocalScale:
        p.kind = Kind::Scale;
        break;
      case CurveProperty::Active:
        p.kind = Kind::Active;
        break;
      case CurveProperty::Field: {
        p.kind = Kind::Field;
        const TypeInfo* type = TypeRegistry::Get().Find(c.componentType);
        // A static type has no instance that could sit on an object, so it cannot be animated.
        if (!type || type->isStatic) return err = at + "no component type \"" + c.componentType + "\"", -1;
        Component* comp = FindComponentByType(obj, *type);
        if (!comp) return err = at + "\"" + obj->Path() + "\" has no " + c.componentType + " component", -1;
        const FieldInfo* f = comp->GetType().FindField(c.field);
        if (!f) return err = at + c.componentType + " has no field \"" + c.field + "\"", -1;
        // The field's current value decides how many numbers a key needs. Integers are tested
        // before general numbers because is_number() is true for both. An array of four numbers
        // gives dim 4; a string leaves dim at 0 and is refused below.
        Json cur = f->get(comp);
        int dim = 0;
        bool fb = false, fi = false;
        if (cur.is_boolean())
          dim = 1, fb = true;
        else if (cur.is_number_integer())
          dim = 1, fi = true;
        else if (cur.is_number())
          dim = 1;
        else if (cur.is_array() && !cur.empty() && cur.size() <= 4 &&
                 std::all_of(cur.begin(), cur.end(), [](const Json& x) { return x.is_number(); }))
          dim = int(cur.size());
        if (!dim)
          return err = at + c.componentType + "." + c.field + " is not a number, bool, vector or colour", -1;
        // Sizes must match exactly, since Write later puts dim values into the field's own shape.
        // Number keys on a bool field are refused, as are true/false keys on a number.
        if (dim != c.dim || fb != c.isBool)
          return err = at + c.componentType + "." + c.field + " takes " +
                       (fb ? std::string("true/false") : std::to_string(dim) + " number(s)") + " per key",
                 -1;
        p.comp = comp;
        p.field = f;
        p.dim = dim;
        p.isBool = fb;
        p.isInt = fi;
        p.shape = cur;
        break;
      }
    }
    pending.push_back(std::move(p));
  }
  // One target list per event, at the same index as in clip->events; FireEvents depends on that
  // pairing.
  b.eventTargets.resize(clip->events.size());
  for (size_t i = 0; i < clip->events.size(); ++i) {
    const AnimationEvent& e = clip->events[i];
    // A clip file's event says where the file names it; one added in code has its index.
    const std::string eventAt = where + (e.source.empty() ? "event " + std::to_string(i) : e.source);
    // Events look at the root's own components, not its children's. Each component with a matching
    // method becomes a target, so one event may make several calls.
    for (auto& comp : root->components()) {
      if (comp->IsDestroying()) continue;
      const MethodInfo* m = comp->GetType().FindMethod(e.function);
      if (!m) continue;
      // A null argument suits any method, and a method that takes nothing or an object is accepted
      // whatever the clip supplies. Bool methods also take integers, so an arg of 1 passes.
      bool ok = e.arg.is_null() || m->arg == ArgKind::None || m->arg == ArgKind::Object ||
                (m->arg == ArgKind::String && e.arg.is_string()) ||
                ((m->arg == ArgKind::Int || m->arg == ArgKind::Float) && e.arg.is_number()) ||
                (m->arg == ArgKind::Bool && (e.arg.is_boolean() || e.arg.is_number_integer()));
      if (!ok)
        return err = eventAt + ": the argument does not suit " + comp->GetType().name + "." + e.function, -1;
      b.eventTargets[i].push_back({comp.get(), m});
    }
    if (b.eventTargets[i].empty())
      return err = eventAt + ": no component has a method \"" + e.function + "\"", -1;
  }
  // Pushed in curve order, so channelOfCurve[n] belongs to curves[n]; Apply pairs them by
  // position.
  for (auto& p : pending)
    b.channelOfCurve.push_back(
        FindOrAddChannel(p.kind, p.obj, p.comp, p.field, p.dim, p.isBool, p.isInt, p.shape));
  bound_.push_back(std::move(b));
  // Room for every clip playing at once plus a transition's second copy of a clip.
  contributions_.reserve(bound_.size() * 2 + 2);
  last_.reserve(bound_.size() * 2 + 2);
  lastValid_ = false;
  return int(bound_.size() - 1);
}

// Dropping the channels also drops their record of the last written value, so after a new Bind the
// first result is written even if it is the same as before.
void PoseMixer::Clear() {
  channels_.clear();
  bound_.clear();
  contributions_.clear();
  last_.clear();
  lastValid_ = false;
}

void PoseMixer::Add(int bound, float clipTime, float weight, int layer) {
  // Written as !(weight > 0) so that a NaN weight is dropped along with zero and negative ones.
  if (bound < 0 || size_t(bound) >= bound_.size() || !(weight > 0)) return;
  contributions_.push_back({bound, clipTime, weight, layer});
}

// Adds one curve's sample to its channel. The weight w has already been scaled by Apply to the
// layer's share.
void PoseMixer::Accumulate(Channel& ch, const AnimationCurve& curve, float t, float w) {
  if (!(w > 0)) return;
  float v[4];
  curve.Sample(t, v);
  if (curve.step || curve.isBool) {
    // Held values cannot be averaged, so the heaviest wins. The strict comparison keeps the first
    // of equal weights, which is the higher layer or the earlier Add.
    if (w > ch.bestWeight) {
      ch.bestWeight = w;
      ch.bestIsQuat = curve.dim == 4;
      // Unused slots are zeroed because Write copies and compares all four.
      for (int d = 0; d < 4; ++d) ch.best[d] = d < curve.dim ? v[d] : 0;
    }
    return;
  }
  if (ch.kind == Kind::Rotation) {
    // accQ starts each pass at zero, so the first sample's dot product is 0 and it keeps its sign;
    // later samples are flipped to match the running sum.
    quat q = curve.dim == 4 ? QuatKey(v) : EulerToQuat({v[0], v[1], v[2]});
    // Keep every sample on the same side of the sphere so opposite signs do not cancel.
    if (ch.accQ.w * q.w + ch.accQ.x * q.x + ch.accQ.y * q.y + ch.accQ.z * q.z < 0) q = -q;
    ch.accQ.w += q.w * w;
    ch.accQ.x += q.x * w;
    ch.accQ.y += q.y * w;
    ch.accQ.z += q.z * w;
  } else {
    for (int d = 0; d < curve.dim; ++d) ch.acc[d] += v[d] * w;
  }
  ch.total += w;
}

// Smooth samples take precedence: the held value in best counts only when total is 0. Dividing by
// total means low weights do not fade towards the object's present pose: a lone clip at weight
// 0.25 sums to 0.25 * v, and dividing by 0.25 gives v back.
void PoseMixer::Write(Channel& ch) {
  float v[4] = {0, 0, 0, 0};
  if (ch.total > 0) {
    if (ch.kind == Kind::Rotation) {
      // Normalising makes dividing by total unnecessary for rotations.
      quat q = glm::normalize(ch.accQ);
      v[0] = q.w, v[1] = q.x, v[2] = q.y, v[3] = q.z;
    } else {
      for (int d = 0; d < ch.dim; ++d) v[d] = ch.acc[d] / ch.total;
    }
  } else if (ch.bestWeight > 0) {
    if (ch.kind == Kind::Rotation) {
      quat q = ch.bestIsQuat ? QuatKey(ch.best) : EulerToQuat({ch.best[0], ch.best[1], ch.best[2]});
      v[0] = q.w, v[1] = q.x, v[2] = q.y, v[3] = q.z;
    } else {
      for (int d = 0; d < 4; ++d) v[d] = ch.best[d];
    }
  } else {
    return;  // nothing animates this property this frame
  }
  // Compares with what this channel last stored, not with what the object holds now, so a change
  // made elsewhere to a steady property stays in place.
  if (ch.written && std::equal(v, v + 4, ch.last)) return;
  GameObject* obj = ch.object.get();
  if (!obj || obj->IsDestroying()) return;
  std::copy(v, v + 4, ch.last);
  ch.written = true;
  switch (ch.kind) {
    case Kind::Position:
      obj->transform().SetLocalPosition({v[0], v[1], v[2]});
      break;
    case Kind::Rotation:
      obj->transform().SetLocalRotation(quat(v[0], v[1], v[2], v[3]));
      break;
    case Kind::Scale:
      obj->transform().SetLocalScale({v[0], v[1], v[2]});
      break;
    case Kind::Active:
      if (obj->activeSelf() != (v[0] > 0.5f)) obj->SetActive(v[0] > 0.5f);
      break;
    case Kind::Field: {
      Component* comp = ch.component.get();
      if (!comp || comp->IsDestroying()) return;
      if (ch.isBool)
        ch.scratch = v[0] > 0.5f;
      else if (ch.isInt)
        ch.scratch = int(std::lround(v[0]));
      else if (ch.dim == 1)
        ch.scratch = v[0];
      else
        for (int d = 0; d < ch.dim; ++d) ch.scratch[size_t(d)] = v[d];
      FieldContext ctx;
      ctx.self = obj;
      std::string err;
      // last already holds this value, so a failed set is logged once and not tried again until
      // the blended value changes.
      if (!ch.field->set(comp, ch.scratch, ctx, err))
        KM_ERROR("animation: setting " << comp->GetType().name << "." << ch.field->name << " on \""
                                       << obj->Path() << "\": " << err);
      break;
    }
  }
}

void PoseMixer::Apply() {
  // Highest layer first, keeping the players' order within a layer. An insertion sort: the list
  // is a handful long and std::stable_sort would allocate a buffer every frame.
  for (size_t i = 1; i < contributions_.size(); ++i)
    for (size_t j = i; j > 0 && contributions_[j - 1].layer < contributions_[j].layer; --j)
      std::swap(contributions_[j - 1], contributions_[j]);
  // Compared after sorting, so the order in which different layers were added does not matter. A
  // paused player adds the same times and weights and costs no sampling.
  if (lastValid_ && contributions_ == last_) return;
  last_ = contributions_;  // capacity reserved in Bind: no allocation
  lastValid_ = true;
  if (contributions_.empty()) return;

  for (Channel& ch : channels_) {
    std::fill(ch.acc, ch.acc + 4, 0.f);
    // This is a running sum, so it must start at zero; the identity would pull the blend towards
    // no rotation.
    ch.accQ = quat(0, 0, 0, 0);
    ch.total = 0;
    ch.bestWeight = 0;
  }
  // Per channel: what the layers above have left over, and this layer's weight sum.
  // Kept in the channel's spare accumulators between the passes of one layer.
  struct Share {
    float remaining, group;
  };
  // channels_ is small (a rig has a few dozen properties); a fixed buffer avoids allocation.
  constexpr size_t kMax = 256;
  Share stackShares[kMax];
  std::vector<Share> heapShares;
  Share* shares = stackShares;
  if (channels_.size() > kMax) {
    heapShares.resize(channels_.size());
    shares = heapShares.data();
  }
  for (size_t i = 0; i < channels_.size(); ++i) shares[i] = {1.f, 0.f};

  size_t i = 0;
  while (i < contributions_.size()) {
    size_t j = i;
    while (j < contributions_.size() && contributions_[j].layer == contributions_[i].layer) ++j;
    // The layer's weights are summed before any sampling because the scale depends on the whole
    // sum. Two clips at 0.75 give a group of 1.5, so each is scaled by 1 / 1.5 and counts for 0.5.
    // The sum is kept per channel, so a clip without a curve for a property takes no share of it.
    for (size_t k = i; k < j; ++k)
      for (int ch : bound_[size_t(contributions_[k].bound)].channelOfCurve)
        shares[size_t(ch)].group += contributions_[k].weight;
    for (size_t k = i; k < j; ++k) {
      const Contribution& c = contributions_[k];
      const Bound& b = bound_[size_t(c.bound)];
      for (size_t cv = 0; cv < b.channelOfCurve.size(); ++cv) {
        size_t ch = size_t(b.channelOfCurve[cv]);
        Share& s = shares[ch];
        float scale = s.remaining * (s.group > 1 ? 1 / s.group : 1);
        Accumulate(channels_[ch], b.clip->curves[cv], c.time, c.weight * scale);
      }
    }
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
      Share& s = shares[ch];
      // A layer at 0.25 leaves 0.75 for those below, where a clip at weight 1 then counts for
      // 0.75. A layer at full weight leaves 0, and Accumulate returns before sampling the lower
      // ones.
      s.remaining -= s.remaining * std::min(s.group, 1.f);
      s.group = 0;
    }
    i = j;
  }
  for (Channel& ch : channels_) Write(ch);
}

// The half-open range lets neighbouring spans meet without firing twice: with [0, 0.5) and then
// [0.5, 1), an event at 0.5 fires in the second. An event at the clip's length lies outside such a
// range, hence includeEnd, which also takes events placed beyond the length.
void PoseMixer::FireEvents(int bound, float from, float to, bool includeEnd) {
  if (bound < 0 || size_t(bound) >= bound_.size()) return;
  // Event calls may bind more clips (moving bound_), so look everything up by index each time
  // and hold the clip itself alive.
  std::shared_ptr<const AnimationClip> clip = bound_[size_t(bound)].clip;
  for (size_t e = 0; e < clip->events.size(); ++e) {
    const AnimationEvent& ev = clip->events[e];
    bool due = (ev.time >= from && ev.time < to) || (includeEnd && ev.time >= clip->length);
    if (!due) continue;
    for (size_t t = 0; t < bound_[size_t(bound)].eventTargets[e].size(); ++t) {
      Target target = bound_[size_t(bound)].eventTargets[e][t];
      Component* comp = target.component.get();
      if (!comp || comp->IsDestroying()) continue;
      FieldContext ctx;
      ctx.self = comp->gameObject();
      std::string err;
      target.method->call(comp, ev.arg, ctx, err);
      if (!err.empty()) KM_ERROR("animation event " << clip->name << "." << ev.function << ": " << err);
      // A called method may clear or refill the mixer, so the index is checked again before the
      // loop uses it.
      if (size_t(bound) >= bound_.size() || bound_[size_t(bound)].clip != clip) return;  // rebound meanwhile
    }
  }
}

void PoseMixer::FireSpan(int bound, float from, float to, WrapMode wm) {
  if (!(to > from) || bound < 0 || size_t(bound) >= bound_.size() ||
      bound_[size_t(bound)].clip->events.empty())
    return;
  const float L = bound_[size_t(bound)].clip->length;
  if (L <= 0 || wm == WrapMode::Once || wm == WrapMode::ClampForever || wm == WrapMode::Default) {
    // With a length of 1, the span [0.9, 1.1) fires the end events, and the next span starts past
    // 1 and returns here. A clip of length 0 is let through when from is 0, so its events fire on
    // the first step.
    if (from > L || (from == L && L > 0)) return;  // the end already fired
    FireEvents(bound, from, std::min(to, L), to >= L);
    return;
  }
  // Pass k covers [k * L, (k + 1) * L). With L = 1, the span [0.9, 2.2) gives the rest of pass 0,
  // the whole of pass 1 and [0, 0.2) of pass 2.
  double first = std::floor(from / L), last = std::floor(to / L);
  // Keeps the latest five passes at most, so a very long frame cannot fire an unbounded number of
  // events.
  if (last - first > 4) first = last - 4;
  for (double k = first; k <= last; ++k) {
    float base = float(k * L);
    float a = std::max(from, base) - base;
    float b = std::min(to, base + L) - base;
    bool end = to >= base + L;
    // When to falls exactly on a boundary, the last pass is empty and skipped; an event at time 0
    // then fires with the next span.
    if (!(b > a) && !end) continue;
    if (wm == WrapMode::PingPong && (int64_t(k) & 1)) {
      // Running backwards: [a, b) of pass time is (L - b, L - a] of clip time.
      FireEvents(bound, L - b, L - a, false);
    } else {
      FireEvents(bound, a, b, end);
    }
  }
}

}  // namespace engine
