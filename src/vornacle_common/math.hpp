// Vectors, rotations, triangles and the heading convention, all in 32-bit floats.
// A heading is in radians in [0, 2pi): +Y is pi/2, +X is pi, -Y is 3pi/2, -X is 0.
#pragma once

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_common {

// The heading of the angle atan2f(s, c), measured counter-clockwise from +Y.
float heading_from_atan2(float s, float c);

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = 3.1415927f;

// A heading reduced into [0, 2pi) by a single-precision remainder.
float wrap_heading(float heading);
// A difference of two headings reduced into (-pi, pi].
float wrap_heading_difference(float difference);

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const Vector3&, const Vector3&) = default;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }

    float dot(Vector3 o) const { return (x * o.x + y * o.y) + z * o.z; }
    Vector3 cross(Vector3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length_squared() const { return dot(*this); }
    float length() const;

    // Heading of the direction from this point to `other`; 0 when they are closer than 0.001.
    float heading_to(Vector3 other) const;

    // The 12-byte data-file form: x, y, z as little-endian binary32.
    static BinResult<Vector3> read(BinaryReader& reader);
    void write(BinaryWriter& writer) const;
};

struct Quaternion {
    float w = 0;
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const Quaternion&, const Quaternion&) = default;

    // Heading of the rotation taken as a turn about +Z (only w and z are read).
    float to_heading() const;
    // The turn about +Z that faces `heading`; w is never negative.
    static Quaternion from_heading(float heading);
};

struct Plane {
    Vector3 normal;  // unit length
    float d = 0;     // normal . q + d == 0 on the plane
};

struct Triangle {
    Vector3 a, b, c;

    friend bool operator==(const Triangle&, const Triangle&) = default;

    Vector3 closest_point(const Vector3& p) const;
    std::pair<Vector3, Vector3> aabb() const;
    // No plane for a degenerate triangle.
    std::optional<Plane> plane() const;
    // Height of the unbounded plane at (x, y); none when degenerate or too steep.
    std::optional<float> z_at_xy(float x, float y) const;
};

}  // namespace vornacle_common

template <>
struct fmt::formatter<vornacle_common::Vector3> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vornacle_common::Vector3& v, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Vector3 {{ x: {}, y: {}, z: {} }}", v.x, v.y, v.z);
    }
};

template <>
struct fmt::formatter<vornacle_common::Quaternion> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vornacle_common::Quaternion& q, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Quaternion {{ w: {}, x: {}, y: {}, z: {} }}", q.w, q.x, q.y, q.z);
    }
};

template <>
struct fmt::formatter<vornacle_common::Triangle> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vornacle_common::Triangle& t, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Triangle {{ a: {}, b: {}, c: {} }}", t.a, t.b, t.c);
    }
};
