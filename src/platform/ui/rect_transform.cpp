#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}
KM_REFLECT(RectTransform)

namespace {

RectPlacement ScreenPlacement(Canvas* canvas) {
  RectPlacement p;
  p.rect = {{0, 0}, {float(Screen::width), float(Screen::height)}};
  p.pivotPoint = p.rect.center();
  p.canvas = canvas;
  p.canvasScale =
      canvas ? canvas->scaleFactor() : Canvas::ComputeScale({1280, 720}, 0.5f, Screen::width, Screen::height);
  if (canvas) {
    // The canvas stands at the screen's centre, scaled to pixels, so the world positions of the
    // objects on it are screen pixels.
    Transform& t = canvas->transform();
    vec3 pos(p.pivotPoint, 0);
    vec3 scale(p.canvasScale, p.canvasScale, 1);
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.position() != pos) t.SetPosition(pos);
    p.synced = true;
  }
  return p;
}

vec2 PivotFromLayout(const RectTransform* rt, const Rect& pr, float k, vec2& a0, vec2& a1) {
  a0 = pr.min + pr.size() * rt->anchorMin;
  a1 = pr.min + pr.size() * rt->anchorMax;
  return a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition * k;
}

}  // namespace

RectPlacement PlaceChild(const GameObject* go, const RectPlacement& parent) {
  if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return ScreenPlacement(c);
  RectPlacement p;
  p.canvas = parent.canvas;
  p.canvasScale = parent.canvasScale;
  if (Canvas* c = go->GetComponent<Canvas>(); c) p.canvas = c;  // nested canvas
  const float k = parent.canvasScale;
  const Rect& pr = parent.rect;
  if (RectTransform* rt = go->GetComponent<RectTransform>()) {
    vec2 a0, a1;
    vec2 pivotPos = PivotFromLayout(rt, pr, k, a0, a1);
    if (parent.synced && k > 0) {
      // Keep the Transform and the layout in step: a move made through the Transform since
      // the last placement shifts anchoredPosition; then the layout's position is written back.
      Transform& tr = rt->transform();
      vec3 lp = tr.localPosition();
      vec2 was = rt->syncedLocal_;
      if (!std::isnan(was.x) && (lp.x != was.x || lp.y != was.y)) {
        rt->anchoredPosition += vec2(lp) - was;
        pivotPos = PivotFromLayout(rt, pr, k, a0, a1);
      }
      vec2 local = (pivotPos - parent.pivotPoint) / k;
      if (lp.x != local.x || lp.y != local.y) tr.SetLocalPosition({local, lp.z});
      rt->syncedLocal_ = local;
      p.synced = true;
    }
    vec2 size = (a1 - a0) + rt->sizeDelta * k;
    p.rect.min = pivotPos - size * rt->pivot;
    p.rect.max = p.rect.min + size;
    p.pivotPoint = pivotPos;
  } else {
    p.rect = pr;
    p.pivotPoint = pr.center();
  }
  // The object's own x/y scale works around its pivot and carries to its children.
  vec2 s(go->transform().localScale());
  p.scale = parent.scale * s;
  p.offset = parent.offset + parent.scale * (p.pivotPoint - s * p.pivotPoint);
  return p;
}

RectPlacement PlaceObject(const GameObject* go) {
  const Transform* parentT = go->transform().parent();
  if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return ScreenPlacement(c);
  if (!parentT) {
    RectPlacement root = ScreenPlacement(nullptr);
    return PlaceChild(go, root);
  }
  return PlaceChild(go, PlaceObject(parentT->gameObject()));
}

RectPlacement RectTransform::Placement() const { return PlaceObject(gameObject()); }

Rect RectTransform::ScreenRect() const { return Placement().ScreenRect(); }

void RectTransform::GetWorldCorners(vec2 out[4]) const {
  Rect r = ScreenRect();
  out[0] = r.min;
  out[1] = {r.min.x, r.max.y};
  out[2] = r.max;
  out[3] = {r.max.x, r.min.y};
}

Rect RectTransform::rect() const {
  RectPlacement p = Placement();
  float k = p.canvasScale > 0 ? p.canvasScale : 1;
  return {(p.rect.min - p.pivotPoint) / k, (p.rect.max - p.pivotPoint) / k};
}

// Placing the rectangle as soon as it is enabled brings its Transform in step before other
// components of the object (a dialog's slide-in) read its position.
void RectTransform::OnEnable() { PlaceObject(gameObject()); }

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

}  // namespace engine
