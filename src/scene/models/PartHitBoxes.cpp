/*
 * Wraps meshes in oriented box colliders and carries them along with the parts they belong to.
 * Slabs cuts a mesh along one axis and fits a box to each cut, in the part's own coordinates. Wrap
 * does this for a part, adds one collider per box and remembers which part each belongs to. Follow
 * then works out each part's pose relative to this object, reading the Animator on the same
 * object, and writes centre, rotation and size into the colliders. It has to run again whenever
 * parts move, since the colliders otherwise keep their last placement.
 */
#include "scene/models/PartHitBoxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"

namespace {
float Along(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The part of a polygon on the side of `limit` that `keep` says.
template <typename Keep>
std::vector<Vec3> Clip(const std::vector<Vec3>& in, int axis, float limit, Keep keep) {
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec3 a = in[i], b = in[(i + 1) % in.size()];
        float da = Along(a, axis), db = Along(b, axis);
        // Walks the edges, keeping the corners that pass and adding a point where an edge crosses
        // the limit. For axis values 0, 2, 4 kept from 1 up, the triangle becomes four points at
        // 1, 2, 4 and 1. The division can't be by zero: `keep` differs only when da and db differ.
        if (keep(da)) out.push_back(a);
        if (keep(da) != keep(db)) out.push_back(Vec3::Lerp(a, b, (limit - da) / (db - da)));
    }
    return out;
}

struct Bounds {
    // Starts inside out, so the first point added sets both corners.
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max()};
    bool empty = true;
    void Add(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        empty = false;
    }
};

// The principal axes of a cloud of points (Jacobi's rotations on its
// covariance), as the columns of a right-handed frame.
void PrincipalAxes(const std::vector<Vec3>& points, Vec3 axes[3]) {
    // `points` must not be empty, as the mean divides by their number; Slabs skips empty pieces
    // for that reason.
    Vec3 mean;
    for (Vec3 p : points) mean += p;
    mean = mean * (1.0f / static_cast<float>(points.size()));
    // Sums of products without dividing by the count: a common factor doesn't change the axes.
    double a[3][3] = {};
    for (Vec3 p : points) {
        const double d[3] = {p.x - mean.x, p.y - mean.y, p.z - mean.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] += d[i] * d[j];
    }
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 32; ++sweep) {
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                // An entry that is already as good as zero needs no rotation, and the next line
                // would divide by it.
                if (std::fabs(a[p][q]) < 1e-12) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // The smaller of the two possible tangents, so a rotation turns by at most 45
                // degrees. Equal diagonal entries give theta 0, t = 1 and c = s = 0.707.
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Rotating the columns and then the rows brings a[p][q] to zero and keeps the
                // matrix symmetric. The same rotation is gathered in `v`, whose columns become the
                // axes.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int i = 0; i < 3; ++i)
        axes[i] = Vec3{static_cast<float>(v[0][i]), static_cast<float>(v[1][i]), static_cast<float>(v[2][i])}
                      .Normalized();
    // Recomputed by cross products so the frame is right-handed and square, which a pure rotation
    // needs; the eigenvectors alone could form a mirrored one.
    axes[2] = Vec3::Cross(axes[0], axes[1]).Normalized();
    axes[1] = Vec3::Cross(axes[2], axes[0]).Normalized();
}

// The turn that carries x, y and z onto the three axes.
Quat FrameTurn(const Vec3 axes[3]) { return Quat::LookRotation(axes[2], axes[1]); }

// Where `part` is drawn in the frame of `root`, its pose and those of the
// parts above it as the animation will leave them after `dt`. `chain` is
// room for the walk up, kept from step to step.
Transform::Pose PoseIn(const Transform& root, const Transform& part, const Animator* animator, float dt,
                       std::vector<const Transform*>& chain) {
    chain.clear();
    // Stops before `root`, so the pose comes out relative to it and root's own placement is not
    // counted.
    for (const Transform* t = &part; t && t != &root; t = t->parent()) chain.push_back(t);
    Transform::Pose pose{{}, Quat::Identity(), Vec3::One()};
    // The chain was gathered from the part upwards, so it is read backwards to compose from the
    // top down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        Quat local = t.localRotation();
        const auto* r = t.gameObject().GetComponent<MeshRenderer>();
        if (r && animator && !r->poseChannel.empty() && r->poseDegrees != 0)
            local = local * Quat::AngleAxis(animator->PoseAhead(r->poseChannel, dt) * r->poseDegrees, r->poseAxis);
        // The offset is given in the parent's frame, so it must be applied before this part's
        // rotation and scale join the pose.
        pose.position = pose.Apply(t.localPosition());
        pose.rotation = pose.rotation * local;
        pose.scale = Vec3::Scale(pose.scale, t.localScale());
    }
    return pose;
}
}  // namespace

std::vector<PartHitBoxes::Slab> PartHitBoxes::Slabs(const Mesh& mesh, int axis, int count) {
    std::vector<Slab> out;
    if (mesh.positions.empty() || count <= 0) return out;
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    for (Vec3 p : mesh.positions) {
        lo = std::min(lo, Along(p, axis));
        hi = std::max(hi, Along(p, axis));
    }
    const float width = (hi - lo) / static_cast<float>(count);
    std::vector<std::vector<Vec3>> slabs(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::vector<Vec3> triangle = {mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                            mesh.positions[mesh.indices[i + 2]]};
        for (int k = 0; k < count; ++k) {
            const float from = lo + width * static_cast<float>(k);
            // The last slab ends at `hi` itself, so rounding can't cut off the furthest vertices.
            // With lo 0, hi 3 and 3 slabs the cuts are 0 to 1, 1 to 2 and 2 to 3.
            const float to = k + 1 == count ? hi : from + width;
            // Both limits are inclusive, so a point on a cut belongs to both neighbours and their
            // boxes leave no gap there.
            auto piece = Clip(triangle, axis, from, [from](float v) { return v >= from; });
            piece = Clip(piece, axis, to, [to](float v) { return v <= to; });
            auto& into = slabs[static_cast<std::size_t>(k)];
            into.insert(into.end(), piece.begin(), piece.end());
        }
    }
    for (const std::vector<Vec3>& points : slabs) {
        // A stretch without triangles gets no box, so fewer than `count` slabs may come back.
        if (points.empty()) continue;
        Vec3 axes[3];
        PrincipalAxes(points, axes);
        const Quat turn = FrameTurn(axes);
        const Quat back = turn.Inverse();
        Bounds b;
        // Measured in the turned frame, where the box is aligned with the axes; only its centre is
        // then turned back into the part's frame.
        for (Vec3 p : points) b.Add(back * p);
        out.push_back({turn * ((b.lo + b.hi) * 0.5f), b.hi - b.lo, turn});
    }
    return out;
}

void PartHitBoxes::Wrap(GameObject& part, const Mesh& mesh, int axis, int count, unsigned layer) {
    for (const Slab& slab : Slabs(mesh, axis, count)) {
        auto* c = gameObject().AddComponent<Collider>();
        c->shape = Collider::Shape::Box;
        c->layer = layer;
        boxes_.push_back({c, ObjRef(part), slab});
    }
    // Puts the new colliders in place at once instead of leaving them unplaced until the next
    // step.
    Follow();
}

void PartHitBoxes::Follow() {
    const auto* animator = gameObject().GetComponent<Animator>();
    // A part's boxes come one after another and share its pose.
    const GameObject* posed = nullptr;
    Transform::Pose pose{{}, Quat::Identity(), Vec3::One()};
    for (Box& b : boxes_) {
        const GameObject* part = b.part.get();
        // A box whose part is gone is skipped, and its collider stays where it was.
        if (!part || !b.collider) continue;
        if (part != posed) {
            pose = PoseIn(transform(), part->transform, animator, Time::deltaTime, chain_);
            posed = part;
        }
        b.collider->center = pose.Apply(b.slab.center);
        b.collider->rotation = pose.rotation * b.slab.turn;
        // A mirrored part has a negative scale, but a box's size must stay positive.
        b.collider->size = Vec3::Scale(b.slab.size, {std::fabs(pose.scale.x), std::fabs(pose.scale.y),
                                                     std::fabs(pose.scale.z)});
    }
}
