/*
 * Shortens a body's step against nearby obstacles before it is taken; each clamp handles one kind
 * of obstacle and returns the step it allows. The entity and wall clamps find the earliest contact
 * fraction t, back it off by kBackOff and pass the rest to slide_after_contact, which drops the
 * remainder's part along the contact normal and keeps delta.z. The building clamp sweeps boxes
 * grown by the radius through ray_aabb_entry, once for the step and once for its slide.
 */
#include "vornacle_world/spatial/collision.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vornacle_world::spatial {

namespace {

// Delta components smaller than this are treated as parallel to that axis.
constexpr float kAxisEpsilon = 1.1920929e-7f;
constexpr float kBackOff = 0.001f;
// Floor for lengths used as divisors, so a zero vector gives zeros and not NaN.
constexpr float kLengthFloor = 1e-6f;
constexpr float kBoxZeroStep = 1e-10f;
constexpr float kEntityZeroStep = 1e-12f;
// Triangles whose normal z has magnitude at most this are walls; flatter ones are ignored.
constexpr float kWallSlopeLimit = 0.7f;
constexpr float kWallContactTolerance = 0.01f;
constexpr float kWallFullStep = 0.999f;
// A face needs normal z of at least this to be floor, so downward faces never are.
constexpr float kFloorSlopeLimit = 0.5f;
constexpr float kFloorTolerance = 0.001f;
constexpr float kInsideTolerance = 1e-4f;

struct Planar {
    float x = 0;
    float y = 0;
    float dot(Planar o) const { return x * o.x + y * o.y; }
    float length_squared() const { return dot(*this); }
};

Planar operator-(Planar a, Planar b) { return {a.x - b.x, a.y - b.y}; }
Planar operator+(Planar a, Planar b) { return {a.x + b.x, a.y + b.y}; }
Planar operator*(Planar a, float s) { return {a.x * s, a.y * s}; }

Planar normalized_or_zero(Planar v) {
    const float length = std::max(std::sqrt(v.length_squared()), kLengthFloor);
    return {v.x / length, v.y / length};
}

// The step of `d` taken up to t' (backed off from t) with the remainder slid along `n`. Summed
// left to right, the part taken and the remainder first: in single precision another grouping
// moves the result by a few units in the last place.
Vector3 slide_after_contact(Planar d, float t_prime, Planar n, float z) {
    const Planar remaining = d * (1.0f - t_prime);
    const Planar result = (d * t_prime + remaining) - n * remaining.dot(n);
    return {result.x, result.y, z};
}

float sign_of(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Growing each box by r lets the sphere be swept as a point.
Aabb grown(const Aabb& box, float r) { return {box.min - Vector3{r, r, r}, box.max + Vector3{r, r, r}}; }

std::optional<BoxHit> sweep_from(std::span<const BuildingCollider> buildings, Vector3 origin, Vector3 delta,
                                 float radius) {
    std::optional<BoxHit> best;
    for (const auto& building : buildings) {
        auto entry = ray_aabb_entry(origin, delta, grown(building.aabb, radius));
        if (entry && (!best || entry->t < best->t)) best = BoxHit{entry->t, entry->normal, building};
    }
    return best;
}

}  // namespace

std::optional<RayEntry> ray_aabb_entry(Vector3 origin, Vector3 delta, const Aabb& box) {
    // Each axis narrows [tmin, tmax] from [0, 1], so only entries within this step count. Worked:
    // origin 0, delta (20, 0, 0), box x 10..12 give t1 0.5 and t2 0.6, so tmin is 0.5 on axis 0
    // with normal -1.
    float tmin = 0.0f;
    float tmax = 1.0f;
    // Stays -1 when the origin starts inside the box, since no near exceeds 0; that reports no
    // entry.
    int axis = -1;
    float sign = 0.0f;
    const std::array<float, 3> o{origin.x, origin.y, origin.z};
    const std::array<float, 3> d{delta.x, delta.y, delta.z};
    const std::array<float, 3> lo{box.min.x, box.min.y, box.min.z};
    const std::array<float, 3> hi{box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i) {
        // A parallel axis never crosses its slab, so the origin must already lie within it.
        if (std::fabs(d[i]) < kAxisEpsilon) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        const float inv = 1.0f / d[i];
        const float t1 = (lo[i] - o[i]) * inv;
        const float t2 = (hi[i] - o[i]) * inv;
        const float near = std::min(t1, t2);
        const float far = std::max(t1, t2);
        // The slab entered last is the face crossed; t1 <= t2 means motion toward +axis, entering
        // through the min face.
        if (near > tmin) {
            axis = i;
            sign = t1 <= t2 ? -1.0f : 1.0f;
        }
        tmin = std::max(near, tmin);
        tmax = std::min(far, tmax);
        if (tmin > tmax) return std::nullopt;
    }
    // NaN in any input fails every comparison above; refuse it here rather than report a hit.
    if (!(tmin < 1.0f) || tmin < 0.0f || axis < 0) return std::nullopt;
    Vector3 normal;
    (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
    return RayEntry{tmin, normal};
}

std::optional<BoxHit> sweep_sphere_against_aabbs(std::span<const BuildingCollider> buildings,
                                                 const WorldPosition& pose, Vector3 delta, float radius) {
    if (buildings.empty() || delta.length_squared() <= kBoxZeroStep) return std::nullopt;
    return sweep_from(buildings, global_point(pose), delta, radius);
}

Vector3 clamp_delta_against_buildings(std::span<const BuildingCollider> buildings, const WorldPosition& pose,
                                      Vector3 delta, float radius) {
    const auto hit = sweep_sphere_against_aabbs(buildings, pose, delta, radius);
    if (!hit) return delta;
    // Worked: pose x 8, delta (4, 4), radius 0.4, face at x 10 grown to 9.6: t = 0.4, t' ≈
    // 0.39982, and the slide keeps about 2.401 of y, giving about (1.599, 4).
    const float t_prime = std::max(hit->t - kBackOff / std::max(delta.length(), kLengthFloor), 0.0f);
    const Vector3 move = delta * t_prime;
    const Vector3 remaining = delta * (1.0f - t_prime);
    const Vector3 slide = remaining - hit->normal * remaining.dot(hit->normal);
    if (slide.length_squared() <= kBoxZeroStep) return move;

    // The slide starts where the move ends; a contact on it shortens it, but it is not slid again.
    WorldPosition moved = pose;
    moved.coords = moved.coords + move;
    const auto second = sweep_sphere_against_aabbs(buildings, moved, slide, radius);
    if (!second) return move + slide;
    return move + slide * std::max(second->t - kBackOff / std::max(slide.length(), kLengthFloor), 0.0f);
}

Vector3 clamp_delta_to_cell_interior(const WorldPosition& pose, Vector3 delta, const Aabb& box, float radius) {
    if (!box.well_formed()) return delta;
    auto clamp_axis = [radius](float from, float step, float lo, float hi) {
        float a = (lo + hi) * 0.5f;
        float b = a;
        // The allowed range is [lo + r, hi - r] and collapses to the centre when the box is no
        // wider than 2r: from 0.5 in 0..0.6 with r 0.4, the target pins at 0.3, a step of -0.2.
        if (2.0f * radius < hi - lo) {
            a = lo + radius;
            b = hi - radius;
        }
        // Clamping the target, not the step, also pulls back a body already outside the range.
        return std::clamp(from + step, a, b) - from;
    };
    const float gx = global_x(pose);
    const float gy = global_y(pose);
    return {clamp_axis(gx, delta.x, box.min.x, box.max.x), clamp_axis(gy, delta.y, box.min.y, box.max.y), delta.z};
}

Vector3 clamp_delta_against_cell_walls_with_exclusions(std::span<const Triangle> triangles, const WorldPosition& pose,
                                                       Vector3 delta, std::span<const Aabb> exclusions, float radius,
                                                       float height) {
    const Planar d{delta.x, delta.y};
    const float length = std::sqrt(d.length_squared());
    if (length < kLengthFloor || triangles.empty()) return delta;

    const Planar start{global_x(pose), global_y(pose)};
    const float z = pose.coords.z;
    // Walls are tested in one horizontal slice at the body's mid-height.
    const float mid = z + 0.5f * height;
    const Planar end = start + d;
    float best = 1.0f;
    bool hit = false;
    Planar slide_normal;

    for (const Triangle& tri : triangles) {
        const auto plane = tri.plane();
        // Written as "use it only when steep enough", so a normal that is not a number is skipped.
        if (!plane || !(std::fabs(plane->normal.z) <= kWallSlopeLimit)) continue;
        const auto [lo, hi] = tri.aabb();
        if (z > hi.z || lo.z > z + height) continue;
        const Vector3 centroid = (tri.a + tri.b + tri.c) / 3.0f;
        if (std::any_of(exclusions.begin(), exclusions.end(), [&](const Aabb& box) { return box.contains(centroid); }))
            continue;

        const Vector3& n = plane->normal;
        // j and w are the signed distances of the start and the end from the plane.
        const float j = n.dot({start.x, start.y, mid}) + plane->d;
        const float w = n.dot({end.x, end.y, mid}) + plane->d;
        float t = 0.0f;
        // If the start is farther than a radius, skip when the end stays on the same side;
        // otherwise t is where the distance falls to the radius. Worked: plane x = 5 with normal
        // +x, start x 3, end x 7, radius 0.5: j = -2, w = 2, t = 1.5 / 4 = 0.375. Already within a
        // radius, t stays 0.
        if (std::fabs(j) > radius) {
            if (sign_of(j) == sign_of(w) || std::fabs(w - j) < kLengthFloor) continue;
            t = (sign_of(j) * radius - j) / (w - j);
            if (!(t >= 0.0f && t <= 1.0f)) continue;
        }
        const Planar at = start + d * t;
        const Vector3 contact{at.x, at.y, mid};
        const Vector3 closest = tri.closest_point(contact);
        // The plane may be crossed beside the triangle; the contact must also reach the triangle
        // itself.
        if ((contact - closest).length() > radius + kWallContactTolerance) continue;
        if (t < best) {
            best = t;
            hit = true;
            // The horizontal normal is turned toward the start; when j is 0 it is zero, and the
            // direction from the closest point is used instead.
            const Planar facing = Planar{n.x, n.y} * sign_of(j);
            if (std::sqrt(facing.length_squared()) >= kLengthFloor) {
                slide_normal = normalized_or_zero(facing);
            } else {
                slide_normal = normalized_or_zero({contact.x - closest.x, contact.y - closest.y});
            }
        }
    }
    if (!hit || best >= kWallFullStep) return delta;
    const float t_prime = std::max(best - kBackOff / std::max(length, kLengthFloor), 0.0f);
    return slide_after_contact(d, t_prime, slide_normal, delta.z);
}

Vector3 clamp_delta_against_entities(std::span<const EntityObstacle> obstacles, const WorldPosition& pose,
                                     Vector3 delta, float radius) {
    const Planar d{delta.x, delta.y};
    if (d.length_squared() < kEntityZeroStep || obstacles.empty()) return delta;
    const Planar p{global_x(pose), global_y(pose)};
    // Taken from the positions as added, so a step lost to rounding at large coordinates gives h
    // near zero.
    const Planar step = (p + d) - p;
    const float h = step.length_squared();

    std::optional<float> best;
    Planar normal;
    // With no real motion, the first obstacle already overlapped stops the step at t = 0.
    if (h < kEntityZeroStep) {
        for (const auto& o : obstacles) {
            const float r = o.radius + radius;
            const Planar w = p - Planar{o.x, o.y};
            if (r * r >= w.length_squared()) {
                best = 0.0f;
                normal = normalized_or_zero(w);
                break;
            }
        }
    } else {
        for (const auto& o : obstacles) {
            const float r = o.radius + radius;
            const Planar centre{o.x, o.y};
            const Planar w = p - centre;
            // k > 0 means the start is outside the combined radius; k <= 0 means it already
            // overlaps, with contact at t = 0.
            const float k = w.length_squared() - r * r;
            float t = 0.0f;
            if (k > 0.0f) {
                const float b = w.dot(d);
                const float disc = b * b - k * h;
                if (disc < 0.0f) continue;
                // The first root of |w + t d|^2 = r^2. Worked: start (0, 0), d (10, 0), obstacle
                // at (10, 0) with combined radius 1.5: k = 97.75, b = -100, disc = 225, t = 0.85,
                // stopping at x 8.5.
                t = (-b - std::sqrt(disc)) / h;
                if (!(t >= 0.0f && t <= 1.0f)) continue;
            } else if (!(k <= 0.0f)) {
                continue;  // NaN
            }
            if (!best || t < *best) {
                best = t;
                normal = normalized_or_zero(p + d * t - centre);
            }
        }
    }
    if (!best) return delta;
    const float t = *best;
    // Capping the back-off at t keeps t' at 0 or more; at t = 0 only the step's part across the
    // normal survives.
    const float t_prime = std::max(t - std::min(t, kBackOff / std::sqrt(d.length_squared())), 0.0f);
    return slide_after_contact(d, t_prime, normal, delta.z);
}

std::optional<float> highest_floor_z_under(std::span<const Triangle> triangles, float x, float y, float z) {
    const float limit = z + kFloorTolerance;
    std::optional<float> best;
    for (const Triangle& tri : triangles) {
        // Twice the signed area; the point is inside when all three share a sign within tolerance,
        // for either winding.
        auto edge = [x, y](Vector3 a, Vector3 b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
        const float e0 = edge(tri.a, tri.b);
        const float e1 = edge(tri.b, tri.c);
        const float e2 = edge(tri.c, tri.a);
        const bool inside = (e0 >= -kInsideTolerance && e1 >= -kInsideTolerance && e2 >= -kInsideTolerance) ||
                            (e0 <= kInsideTolerance && e1 <= kInsideTolerance && e2 <= kInsideTolerance);
        if (!inside) continue;
        const auto plane = tri.plane();
        if (!plane || !(plane->normal.z >= kFloorSlopeLimit)) continue;  // a NaN normal is no floor
        const auto height = tri.z_at_xy(x, y);
        // Faces above z plus the tolerance are skipped; of the rest, the highest wins.
        if (!height || *height > limit) continue;
        if (!best || *height > *best) best = *height;
    }
    return best;
}

}  // namespace vornacle_world::spatial
