/*
 * Converts between Euler degrees and quaternions, builds and compares rotations, and moves floats,
 * angles and vectors toward targets. Callers pass and receive degrees, while glm and the
 * trigonometric calls work in radians. RotateTowards builds on AngleBetween, and LerpAngle on
 * DeltaAngle and Repeat. The functions share no state; SmoothDamp keeps its velocity in the
 * caller's variable.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace engine {

quat EulerToQuat(const vec3& d) {
  quat qx = glm::angleAxis(d.x * kDeg2Rad, vec3(1, 0, 0));
  quat qy = glm::angleAxis(d.y * kDeg2Rad, vec3(0, 1, 0));
  quat qz = glm::angleAxis(d.z * kDeg2Rad, vec3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative such as -0.00001 plus 360 rounds to 360 in a float, which would leave the [0,
  // 360) range.
  if (a >= 360.f - 1e-4f) a = 0;
  return a;
}

vec3 QuatToEuler(const quat& qIn) {
  // R = Ry * Rx * Rz. Row/column reading of the matrix gives the three angles.
  mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  float sx = -m[2][1];  // -R(1,2)
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
    z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
  } else {
    // Near pitch 90 or -90, yaw and roll turn about the same axis, so roll becomes 0 and yaw takes
    // both: pitch 90, yaw 50, roll 20 comes back as yaw 30.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

quat LookRotation(const vec3& forwardIn, const vec3& upIn) {
  float len = glm::length(forwardIn);
  if (len < 1e-6f) return quat(1, 0, 0, 0);
  vec3 f = forwardIn / len;
  vec3 r = glm::cross(upIn, f);
  // With up parallel to forward the cross product vanishes; this substitute keeps right at +X when
  // forward points straight up or down.
  if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, -1) * glm::sign(f.y), f);
  if (glm::length(r) < 1e-6f) r = vec3(1, 0, 0);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

quat FromToRotation(const vec3& from, const vec3& to) {
  vec3 a = glm::normalize(from), b = glm::normalize(to);
  float c = glm::dot(a, b);
  if (c > 0.999999f) return quat(1, 0, 0, 0);
  // Opposite directions also have a zero cross product, so the half turn needs some perpendicular
  // axis, taken from Y when a lies along X.
  if (c < -0.999999f) {
    vec3 axis = glm::cross(vec3(1, 0, 0), a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(vec3(0, 1, 0), a);
    return glm::angleAxis(3.14159265f, glm::normalize(axis));
  }
  vec3 axis = glm::cross(a, b);
  // Scaled half-angle form: at 90 degrees w is 1 and the axis length is 1, and both normalise to
  // 0.7071.
  quat q(1.f + c, axis.x, axis.y, axis.z);
  return glm::normalize(q);
}

float AngleBetween(const quat& a, const quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap stops rounding from handing
  // acos a value above 1.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

quat RotateTowards(const quat& from, const quat& to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  if (angle < 1e-4f) return to;
  return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Angle(const vec3& a, const vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRad2Deg;
}

float SignedAngle(const vec3& a, const vec3& b, const vec3& axis) {
  float u = Angle(a, b);
  float s = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.f : 1.f;
  return u * s;
}

float MoveTowards(float c, float t, float d) {
  if (std::fabs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}

vec3 MoveTowards(const vec3& c, const vec3& t, float d) {
  vec3 diff = t - c;
  float len = glm::length(diff);
  if (len <= d || len < 1e-9f) return t;
  return c + diff / len * d;
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.f, length); }

float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20 below.
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed; target is then rebuilt from it, so the real one stays
  // in original.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that passes the real target lands on it instead, and velocity becomes 0 because out
  // equals original.
  if ((original - current > 0) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0;
  }
  return out;
}

vec3 SmoothDamp(const vec3& c, const vec3& t, vec3& v, float st, float dt, float ms) {
  return {SmoothDamp(c.x, t.x, v.x, st, dt, ms), SmoothDamp(c.y, t.y, v.y, st, dt, ms),
          SmoothDamp(c.z, t.z, v.z, st, dt, ms)};
}

bool Approximately(float a, float b) {
  // The tolerance is 1e-6 up to magnitude 1 and grows beyond it, to 0.001 at 1000.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace engine
