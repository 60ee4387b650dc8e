#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {
constexpr int kMaxCellsPerCollider = 64;
constexpr float kCellLimit = 1 << 30;  // keeps far-off (or NaN) coordinates inside int

int CellOf(float v) {
    float c = std::floor(v / Physics::kCell);
    if (!(c > -kCellLimit)) c = -kCellLimit;
    if (c > kCellLimit) c = kCellLimit;
    return static_cast<int>(c);
}

// A box over more cells than this is cheaper to handle without the grid. The
// spans are counted in 64 bits: a level-sized shape covers billions of cells.
bool SpansManyCells(const Vec3& min, const Vec3& max) {
    std::int64_t nx = static_cast<std::int64_t>(CellOf(max.x)) - CellOf(min.x) + 1;
    std::int64_t nz = static_cast<std::int64_t>(CellOf(max.z)) - CellOf(min.z) + 1;
    return nx > kMaxCellsPerCollider || nz > kMaxCellsPerCollider || nx * nz > kMaxCellsPerCollider;
}
}  // namespace

void Physics::Remove(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    for (auto it = touching_.begin(); it != touching_.end();)
        it = (it->first == c || it->second == c) ? touching_.erase(it) : std::next(it);
    // The grid of this frame may still name it; rebuilt before the next use.
    entries_.clear();
    grid_.clear();
    large_.clear();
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
    entries_.clear();
    grid_.clear();
    large_.clear();
    for (Collider* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        int index = static_cast<int>(entries_.size());
        entries_.push_back({c, c->World()});
        const auto& s = entries_.back().shape;
        if (SpansManyCells(s.min, s.max)) {
            large_.push_back(index);
            continue;
        }
        int x0 = CellOf(s.min.x), x1 = CellOf(s.max.x), z0 = CellOf(s.min.z), z1 = CellOf(s.max.z);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) grid_[Key(x, z)].push_back(index);
    }
    stamp_.assign(entries_.size(), -1);
}

template <typename F>
void Physics::ForEachNear(const Vec3& min, const Vec3& max, F&& fn) {
    ++stampNow_;
    auto visit = [&](int i) {
        if (stamp_[i] == stampNow_) return;
        stamp_[i] = stampNow_;
        fn(entries_[i]);
    };
    if (SpansManyCells(min, max)) {
        // A wide query: every entry, rather than every cell.
        for (std::size_t i = 0; i < entries_.size(); ++i) visit(static_cast<int>(i));
        return;
    }
    int x0 = CellOf(min.x), x1 = CellOf(max.x), z0 = CellOf(min.z), z1 = CellOf(max.z);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            auto it = grid_.find(Key(x, z));
            if (it == grid_.end()) continue;
            for (int i : it->second) visit(i);
        }
    for (int i : large_) visit(i);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius) {
    if (entries_.empty()) BuildGrid();
    std::vector<Collider*> out;
    Vec3 r{radius, radius, radius};
    ForEachNear(center - r, center + r, [&](Entry& e) {
        if (e.collider->isActiveAndEnabled() && Collider::Contains(e.shape, center, radius)) out.push_back(e.collider);
    });
    return out;
}

void Physics::SimulateParticles() {
    // Hits are delivered after every system has moved, so a hook that stops or
    // hides an emitter cannot disturb this loop.
    struct Hit {
        ParticleSystem* system;
        ObjRef emitter;
        ObjRef other;
    };
    std::vector<Hit> hits;
    std::vector<ParticleSystem*> systems = particleSystems_;
    for (ParticleSystem* ps : systems) {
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
                hits.push_back({ps, ObjRef(ps->gameObject()), ObjRef(e.collider->gameObject())});
                if (ps->collision.killOnHit) p.dead = true;
            });
        }
    }
    for (Hit& h : hits) {
        GameObject* emitter = h.emitter.get();
        GameObject* other = h.other.get();
        // An earlier hit's hook may have hidden either side (a burnt house, a dead dragon).
        if (!emitter || !other || !emitter->activeInHierarchy() || !other->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < emitter->components().size(); ++i) emitter->components()[i]->OnParticleCollision(*other);
    }
}

void Physics::FindTriggerEnters() {
    std::set<std::pair<Collider*, Collider*>> now;
    std::vector<std::pair<Collider*, Collider*>> enters;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& a = entries_[i];
        if (!a.collider->isTrigger) continue;
        ForEachNear(a.shape.min, a.shape.max, [&](Entry& b) {
            if (b.collider == a.collider || &b.collider->gameObject() == &a.collider->gameObject()) return;
            // A pair of triggers is found from both sides; keep one.
            if (b.collider->isTrigger && b.collider < a.collider) return;
            ++pairTests_;
            if (!Collider::Overlap(a.shape, b.shape)) return;
            auto key = std::make_pair(a.collider, b.collider);
            now.insert(key);
            if (!touching_.count(key)) enters.push_back(key);
        });
    }
    touching_ = std::move(now);
    for (auto& [a, b] : enters) {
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
