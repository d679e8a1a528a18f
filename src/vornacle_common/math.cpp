/*
 * Implements the single-precision geometry: the heading convention, vector and quaternion
 * headings, heading wrapping, and triangle queries. Vector3::heading_to and Quaternion::to_heading
 * both end in heading_from_atan2, and from_heading runs the same degree steps the other way.
 * Vector3::read restores the reader's position if any field fails, so a failed read consumes no
 * bytes. plane and z_at_xy share unit_normal, which rejects degenerate triangles.
 */
#include "vornacle_common/math.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace vornacle_common {

float heading_from_atan2(float s, float c) {
    const float alpha = std::atan2(s, c);
    // Negating and adding 450 puts +Y at 90 degrees. For example, s = 0 and c = 1 give alpha 0,
    // then 450, then fmod 90, which is pi/2.
    const float degrees = alpha * -57.29578f + 450.0f;
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r * 0.017453292f;
}

float Vector3::length() const { return std::sqrt(length_squared()); }

float Vector3::heading_to(Vector3 other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    const float dz = other.z - z;
    if ((dy * dy + dx * dx) + dz * dz < 0.000001f) return 0.0f;
    // A target at +X gives atan2(-1, 0) = -pi/2, which becomes 90 + 450 = 540, then fmod 180,
    // which is pi.
    return heading_from_atan2(-dx, dy);
}

BinResult<Vector3> Vector3::read(BinaryReader& reader) {
    const auto start = reader.position();
    Vector3 v;
    const std::array<std::pair<const char*, float*>, 3> fields{{{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}};
    for (auto [name, slot] : fields) {
        // On failure the error names the field and type, as in "While parsing field 'z' in
        // Vector3".
        auto value = reader.read_field<float>(name, "Vector3");
        if (!value) {
            // Rewinds to where x began, so a partial read leaves the reader as it was.
            reader.set_position(start);
            return std::unexpected(std::move(value.error()));
        }
        *slot = *value;
    }
    return v;
}

void Vector3::write(BinaryWriter& writer) const {
    writer.write(x);
    writer.write(y);
    writer.write(z);
}

// For a unit turn about +Z, sin(theta) = 2wz and cos(theta) = 1 - 2z^2. The identity (w = 1, z =
// 0) gives atan2(0, 1), which is pi/2.
float Quaternion::to_heading() const { return heading_from_atan2((w + w) * z, 1.0f - (z + z) * z); }

Quaternion Quaternion::from_heading(float heading) {
    // Half the convention's angle, in the same single-precision steps as to_heading's inverse.
    const float half = (heading * -57.29578f + 450.0f) * 0.017453292f * 0.5f;
    const float c = std::cos(half);
    const float s = std::sin(half);
    // Negating the whole quaternion gives the same rotation, so this keeps w non-negative without
    // changing the heading.
    if (c < 0.0f) return {-c, 0.0f, 0.0f, -s};
    return {c, 0.0f, 0.0f, s};
}

float wrap_heading(float heading) {
    float r = std::fmod(heading, kTwoPi);
    if (r < 0.0f) r += kTwoPi;
    return r;
}

float wrap_heading_difference(float difference) {
    float r = wrap_heading(difference);
    // For example, 4.0 survives wrap_heading unchanged, exceeds pi and becomes -2.2831855. Exactly
    // pi stays pi.
    if (r <= -kPi) r += kTwoPi;
    if (r > kPi) r -= kTwoPi;
    return r;
}

// Tests the regions around the triangle in turn: vertex a, vertex b, edge ab, vertex c, edge ac,
// edge bc. It uses the dot products d1 to d6 and returns at the first region that holds p.
// Otherwise p projects inside the face, and the weights vb and vc place it there.
Vector3 Triangle::closest_point(const Vector3& p) const {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = ab.dot(ap);
    const float d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;

    const Vector3 bp = p - b;
    const float d3 = ab.dot(bp);
    const float d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;

    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));

    const Vector3 cp = p - c;
    const float d5 = ab.dot(cp);
    const float d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        // w is the fraction of the way from b to c.
        const float w = (d4 - d3) / ((d5 - d6) + (d4 - d3));
        return b + (c - b) * w;
    }

    const float s = 1.0f / ((va + vb) + vc);
    return (a + ab * (vb * s)) + ac * (vc * s);
}

std::pair<Vector3, Vector3> Triangle::aabb() const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3 lo{inf, inf, inf};
    Vector3 hi{-inf, -inf, -inf};
    for (const Vector3& corner : {a, b, c}) {
        // Written as "replace only when smaller/greater" so a NaN never enters the box.
        if (corner.x < lo.x) lo.x = corner.x;
        if (corner.y < lo.y) lo.y = corner.y;
        if (corner.z < lo.z) lo.z = corner.z;
        if (corner.x > hi.x) hi.x = corner.x;
        if (corner.y > hi.y) hi.y = corner.y;
        if (corner.z > hi.z) hi.z = corner.z;
    }
    return {lo, hi};
}

namespace {

constexpr float kDegenerate = 1e-12f;

// The unit normal of (b - a) x (c - a), or none for a degenerate triangle.
std::optional<Vector3> unit_normal(const Triangle& t) {
    const Vector3 n = (t.b - t.a).cross(t.c - t.a);
    const float q = (n.x * n.x + n.y * n.y) + n.z * n.z;
    // q is the squared length of the cross product, that is four times the squared area.
    // Coincident or collinear corners fall under the threshold.
    if (q < kDegenerate) return std::nullopt;
    return n / std::sqrt(q);
}

}  // namespace

std::optional<Plane> Triangle::plane() const {
    const auto n = unit_normal(*this);
    if (!n) return std::nullopt;
    // d = -n.a, so normal.q + d is 0 at corner a and everywhere else on the plane.
    return Plane{*n, -n->dot(a)};
}

std::optional<float> Triangle::z_at_xy(float x, float y) const {
    const auto n = unit_normal(*this);
    // A normal with |z| below 1e-4 means a near-vertical plane, where solving for z would divide
    // by almost zero.
    if (!n || std::fabs(n->z) < 1e-4f) return std::nullopt;
    // Solves n.x*x + n.y*y + n.z*z = n.a for z.
    return -((x * n->x + y * n->y) - n->dot(a)) / n->z;
}

}  // namespace vornacle_common
