#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {
constexpr int kMaxCellsPerCollider = 64;
constexpr float kCellLimit = 1 << 30;  // keeps far-off (or NaN) coordinates inside int
// Buckets of the grid: this many cells a side (a power of two), and at most
// this many of them over the ground the shapes cover.
constexpr int kBucketShift = 3;
constexpr std::int64_t kMaxBuckets = 4096;

int CellOf(float v) {
    float c = std::floor(v / Physics::kCell);
    if (!(c > -kCellLimit)) c = -kCellLimit;
    if (c > kCellLimit) c = kCellLimit;
    return static_cast<int>(c);
}

// A box over more cells than this is cheaper to handle without the grid. The
// spans are counted in 64 bits: a level-sized shape covers billions of cells.
bool SpansManyCells(int x0, int x1, int z0, int z1) {
    std::int64_t nx = static_cast<std::int64_t>(x1) - x0 + 1;
    std::int64_t nz = static_cast<std::int64_t>(z1) - z0 + 1;
    return nx > kMaxCellsPerCollider || nz > kMaxCellsPerCollider || nx * nz > kMaxCellsPerCollider;
}
}  // namespace

void Physics::Remove(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                   [c](const Pair& p) { return p.first == c || p.second == c; }),
                    touching_.end());
    // The grid of this frame may still name it; rebuilt before the next use.
    ClearGrid();
}

void Physics::ClearGrid() {
    entries_.clear();
    spans_.clear();
    large_.clear();
    bucketItems_.clear();
    bucketStart_.clear();
    oneBucket_ = true;
}

void Physics::Remove(ParticleSystem* p) {
    particleSystems_.erase(std::remove(particleSystems_.begin(), particleSystems_.end(), p), particleSystems_.end());
}

void Physics::Step() {
    pairTests_ = 0;
    BuildGrid();
    SimulateParticles();
    FindTriggerEnters();
}

void Physics::BuildGrid() {
    ClearGrid();
    // The shapes and their cell spans, and the ground their buckets cover.
    int bx0 = 0, bx1 = -1, bz0 = 0, bz1 = -1;
    for (Collider* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        int index = static_cast<int>(entries_.size());
        entries_.push_back({c, c->World()});
        const auto& s = entries_.back().shape;
        Span span{CellOf(s.min.x), CellOf(s.max.x), CellOf(s.min.z), CellOf(s.max.z)};
        spans_.push_back(span);
        if (SpansManyCells(span.x0, span.x1, span.z0, span.z1)) {
            large_.push_back(index);
            continue;
        }
        if (bx1 < bx0) {
            bx0 = span.x0 >> kBucketShift, bx1 = span.x1 >> kBucketShift;
            bz0 = span.z0 >> kBucketShift, bz1 = span.z1 >> kBucketShift;
        } else {
            bx0 = std::min(bx0, span.x0 >> kBucketShift), bx1 = std::max(bx1, span.x1 >> kBucketShift);
            bz0 = std::min(bz0, span.z0 >> kBucketShift), bz1 = std::max(bz1, span.z1 >> kBucketShift);
        }
    }
    stamp_.assign(entries_.size(), 0);
    stampNow_ = 0;
    const std::int64_t wide = static_cast<std::int64_t>(bx1) - bx0 + 1, deep = static_cast<std::int64_t>(bz1) - bz0 + 1;
    oneBucket_ = bx1 < bx0 || wide * deep > kMaxBuckets;
    if (oneBucket_) return;
    bucketX0_ = bx0, bucketZ0_ = bz0;
    bucketsX_ = static_cast<int>(wide), bucketsZ_ = static_cast<int>(deep);
    // Each bucket's count, then its run filled in entry order.
    bucketStart_.assign(static_cast<std::size_t>(bucketsX_ * bucketsZ_ + 1), 0);
    auto eachBucket = [&](const Span& sp, auto&& fn) {
        for (int x = (sp.x0 >> kBucketShift) - bucketX0_; x <= (sp.x1 >> kBucketShift) - bucketX0_; ++x)
            for (int z = (sp.z0 >> kBucketShift) - bucketZ0_; z <= (sp.z1 >> kBucketShift) - bucketZ0_; ++z)
                fn(static_cast<std::size_t>(x * bucketsZ_ + z));
    };
    std::size_t large = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (large < large_.size() && large_[large] == static_cast<int>(i)) {
            ++large;
            continue;
        }
        eachBucket(spans_[i], [&](std::size_t b) { ++bucketStart_[b + 1]; });
    }
    for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
    bucketItems_.resize(static_cast<std::size_t>(bucketStart_.back()));
    large = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (large < large_.size() && large_[large] == static_cast<int>(i)) {
            ++large;
            continue;
        }
        // The starts move on as they fill; shifted back below.
        eachBucket(spans_[i], [&](std::size_t b) { bucketItems_[static_cast<std::size_t>(bucketStart_[b]++)] = static_cast<int>(i); });
    }
    for (std::size_t b = bucketStart_.size() - 1; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

template <typename F>
void Physics::ForEachNear(const Vec3& min, const Vec3& max, F&& fn) {
    const int x0 = CellOf(min.x), x1 = CellOf(max.x), z0 = CellOf(min.z), z1 = CellOf(max.z);
    if (SpansManyCells(x0, x1, z0, z1)) {
        // A wide query: every entry, rather than every cell.
        for (std::size_t i = 0; i < entries_.size(); ++i) fn(entries_[i]);
        return;
    }
    ++stampNow_;
    near_.clear();
    auto consider = [&](int i) {
        if (stamp_[static_cast<std::size_t>(i)] == stampNow_) return;
        stamp_[static_cast<std::size_t>(i)] = stampNow_;
        const Span& s = spans_[static_cast<std::size_t>(i)];
        if (s.x1 < x0 || s.x0 > x1 || s.z1 < z0 || s.z0 > z1) return;
        near_.push_back({std::max(x0, s.x0), std::max(z0, s.z0), i});
    };
    if (oneBucket_) {
        std::size_t large = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (large < large_.size() && large_[large] == static_cast<int>(i)) {
                ++large;
                continue;
            }
            consider(static_cast<int>(i));
        }
    } else {
        const int qx0 = std::max(x0 >> kBucketShift, bucketX0_) - bucketX0_;
        const int qx1 = std::min(x1 >> kBucketShift, bucketX0_ + bucketsX_ - 1) - bucketX0_;
        const int qz0 = std::max(z0 >> kBucketShift, bucketZ0_) - bucketZ0_;
        const int qz1 = std::min(z1 >> kBucketShift, bucketZ0_ + bucketsZ_ - 1) - bucketZ0_;
        for (int x = qx0; x <= qx1; ++x)
            for (int z = qz0; z <= qz1; ++z) {
                const std::size_t b = static_cast<std::size_t>(x * bucketsZ_ + z);
                for (int k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k)
                    consider(bucketItems_[static_cast<std::size_t>(k)]);
            }
    }
    // In the order a walk over the query's cells, x then z, meets them; in
    // one cell, in the order the colliders came.
    std::sort(near_.begin(), near_.end(), [](const Near& a, const Near& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    });
    for (const Near& n : near_) fn(entries_[static_cast<std::size_t>(n.index)]);
    for (int i : large_) fn(entries_[static_cast<std::size_t>(i)]);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out);
    return out;
}

void Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out) {
    if (entries_.empty()) BuildGrid();
    Vec3 r{radius, radius, radius};
    ForEachNear(center - r, center + r, [&](Entry& e) {
        if (e.collider->isActiveAndEnabled() && Collider::Contains(e.shape, center, radius)) out.push_back(e.collider);
    });
}

void Physics::SimulateParticles() {
    // Hits are delivered after every system has moved, so a hook that stops or
    // hides an emitter cannot disturb this loop.
    // A hook may add or remove systems: the loop runs over a copy.
    hits_.clear();
    systems_.assign(particleSystems_.begin(), particleSystems_.end());
    for (ParticleSystem* ps : systems_) {
        if (!ps->gameObject().activeInHierarchy()) continue;
        ps->Simulate(Time::deltaTime);
        if (!ps->collision.enabled) continue;
        for (auto& p : ps->particles()) {
            if (p.dead) continue;
            float pr = p.size * 0.5f * ps->collision.radiusScale;
            Vec3 r{pr, pr, pr};
            ForEachNear(p.position - r, p.position + r, [&](Entry& e) {
                if (p.dead || e.collider->isTrigger || !(e.collider->layer & ps->collision.layers)) return;
                ++pairTests_;
                if (!Collider::Contains(e.shape, p.position, pr)) return;
                hits_.push_back({ps, ObjRef(ps->gameObject()), ObjRef(e.collider->gameObject())});
                if (ps->collision.killOnHit) p.dead = true;
            });
        }
    }
    for (Hit& h : hits_) {
        GameObject* emitter = h.emitter.get();
        GameObject* other = h.other.get();
        // An earlier hit's hook may have hidden either side (a burnt house, a dead dragon).
        if (!emitter || !other || !emitter->activeInHierarchy() || !other->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < emitter->components().size(); ++i) emitter->components()[i]->OnParticleCollision(*other);
    }
    hits_.clear();
}

void Physics::FindTriggerEnters() {
    touchingNow_.clear();
    enters_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& a = entries_[i];
        if (!a.collider->isTrigger) continue;
        ForEachNear(a.shape.min, a.shape.max, [&](Entry& b) {
            if (b.collider == a.collider || &b.collider->gameObject() == &a.collider->gameObject()) return;
            // A pair of triggers is found from both sides; keep the side of
            // the one that came first into the scene, which also hears of
            // the contact first. Never the addresses: a replay of the game in
            // another process would see the other side first, and a hook
            // that hides its object can keep the second side from hearing.
            if (b.collider->isTrigger && &b < &a) return;
            ++pairTests_;
            if (!Collider::Overlap(a.shape, b.shape)) return;
            // Remembered across frames in one order whatever the roles.
            const Pair key = std::minmax(a.collider, b.collider);
            touchingNow_.push_back(key);
            if (!std::binary_search(touching_.begin(), touching_.end(), key)) enters_.push_back({a.collider, b.collider});
        });
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touchingNow_.erase(std::unique(touchingNow_.begin(), touchingNow_.end()), touchingNow_.end());
    touching_.swap(touchingNow_);
    // Hooks may remove colliders (and so edit `touching_`), never the list of enters.
    for (std::size_t i = 0; i < enters_.size(); ++i) {
        auto [a, b] = enters_[i];
        // Either side may be gone, or hidden by an earlier enter's hook (a
        // swallowed villager), by the time its turn comes: hidden objects hear nothing.
        ObjRef ga(a->gameObject()), gb(b->gameObject());
        CompRef<Collider> ca(a), cb(b);
        auto bothShown = [&] { return ga && gb && ga->activeInHierarchy() && gb->activeInHierarchy(); };
        if (bothShown())
            for (std::size_t i = 0; ga && i < ga->components().size(); ++i) ga->components()[i]->OnTriggerEnter(*cb);
        if (bothShown())
            for (std::size_t i = 0; gb && i < gb->components().size(); ++i) gb->components()[i]->OnTriggerEnter(*ca);
    }
}
