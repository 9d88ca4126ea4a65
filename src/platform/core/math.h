#pragma once
// Vector maths for the whole game: GLM types, plus the handful of helpers the game uses.
//
// Coordinates: metres, Y up, +Z forward, +X right. Rotations are quaternions; Euler angles are
// in degrees and apply Z, then X, then Y (yaw last), so a positive yaw turns forward toward
// right and a positive pitch looks down.
#include <cmath>

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

using glm::mat3;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// An RGBA colour, 0 to 1 per channel.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
  static Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
};

constexpr float kDeg2Rad = 3.14159265358979323846f / 180.f;
constexpr float kRad2Deg = 180.f / 3.14159265358979323846f;

inline const vec3 kForward{0, 0, 1};
inline const vec3 kRight{1, 0, 0};
inline const vec3 kUp{0, 1, 0};

// Quaternion from Euler degrees (x pitch, y yaw, z roll), applied z, x, y.
quat EulerToQuat(const vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
vec3 QuatToEuler(const quat& q);
// Rotation that looks along `forward` with `up` as close to up as possible.
quat LookRotation(const vec3& forward, const vec3& up = kUp);
// Rotation from one direction to another.
quat FromToRotation(const vec3& from, const vec3& to);
// Rotates `from` toward `to` by at most `maxDegrees`.
quat RotateTowards(const quat& from, const quat& to, float maxDegrees);
// Angle between two rotations in degrees.
float AngleBetween(const quat& a, const quat& b);
// Angle between two vectors in degrees (0 to 180); 0 for a zero vector.
float Angle(const vec3& a, const vec3& b);
// Signed angle around `axis` from `a` to `b` in degrees.
float SignedAngle(const vec3& a, const vec3& b, const vec3& axis);

float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(const vec3& current, const vec3& target, float maxDelta);
float LerpAngle(float a, float b, float t);     // degrees, shortest way round, t clamped to [0, 1]
float DeltaAngle(float current, float target);  // degrees in [-180, 180]
float Repeat(float t, float length);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
// Critically damped spring toward target; `velocity` carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
vec3 SmoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
// Component-wise "close enough" used where the game compares positions.
bool Approximately(float a, float b);

}  // namespace engine
