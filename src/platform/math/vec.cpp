/*
 * Quaternion maths behind rotations: building from an axis or Euler angles, reading angles back,
 * combining and rotating vectors. The angle order in fromEulerDegrees() and eulerDegrees() must
 * match, or angles would not survive a round trip.
 */
#include "platform/math/vec.h"

namespace pp {

Quat Quat::fromAxisAngle(Vec3 axis, float radians) {
    float len = axis.length();
    if (len == 0) return {};
    Vec3 a = axis / len;
    float s = std::sin(radians / 2);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians / 2)};
}

Quat Quat::fromEulerDegrees(Vec3 e) {
    // z first, then x, then y: q = qy * qx * qz
    Quat qx = fromAxisAngle({1, 0, 0}, e.x * kDegToRad);
    Quat qy = fromAxisAngle({0, 1, 0}, e.y * kDegToRad);
    Quat qz = fromAxisAngle({0, 0, 1}, e.z * kDegToRad);
    return (qy * qx * qz).normalized();
}

// fmod keeps the sign of its input, so -90 needs a full turn added to become 270, while 725
// becomes 5 directly.
static float wrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // fmod of a tiny negative value may land exactly on 360
    if (d >= 360.f) d -= 360.f;
    return d;
}

Vec3 Quat::eulerDegrees() const {
    // Inverse of the z-x-y composition above.
    float sinX = 2 * (w * x - y * z);
    float ex, ey, ez;
    // With x at 90 or -90 degrees, y and z turn about the same axis, so y takes the whole turn:
    // (90, 30, 10) reads back as (90, 20, 0). This branch also keeps a rounded value above 1 away
    // from asin.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(3.14159265f / 2, sinX);
        ey = 2 * std::atan2(y, w);
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * inverse for a unit quaternion, with two cross products instead of two quaternion
// products.
Vec3 Quat::rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = u.cross(v) * 2.f;
    return v + t * w + u.cross(t);
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0) return {};
    return {x / n, y / n, z / n, w / n};
}

} // namespace pp
