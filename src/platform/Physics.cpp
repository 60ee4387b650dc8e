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
// The slot of a cell in a table of 2^(64 - shift) slots (Fibonacci hashing).
std::size_t CellSlot(std::int64_t key, int shift) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift);
}

bool SpansManyCells(const Vec3& min, const Vec3& max) {
    std::int64_t nx = static_cast<std::int64_t>(CellOf(max.x)) - CellOf(min.x) + 1;
    std::int64_t nz = static_cast<std::int64_t>(CellOf(max.z)) - CellOf(min.z) + 1;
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
    cellItems_.clear();
    cells_.clear();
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
    ClearGrid();
    // The shapes and their cell spans, then a table of the cells touched with
    // each cell's count, and a second pass filling each cell's run in entry
    // order: a cell's entries are visited in the order the colliders came.
    spans_.clear();
    std::size_t items = 0;
    for (Collider* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        int index = static_cast<int>(entries_.size());
        entries_.push_back({c, c->World()});
        const auto& s = entries_.back().shape;
        if (SpansManyCells(s.min, s.max)) {
            large_.push_back(index);
            continue;
        }
        Span span{CellOf(s.min.x), CellOf(s.max.x), CellOf(s.min.z), CellOf(s.max.z), index};
        items += static_cast<std::size_t>(span.x1 - span.x0 + 1) * static_cast<std::size_t>(span.z1 - span.z0 + 1);
        spans_.push_back(span);
    }
    stamp_.assign(entries_.size(), -1);
    std::size_t size = 16;
    int bits = 4;
    while (size < items * 2) {
        size *= 2;
        ++bits;
    }
    cellShift_ = 64 - bits;
    cells_.assign(size, Cell{0, -1, 0});
    const std::size_t mask = size - 1;
    auto slotOf = [&](std::int64_t key) {
        std::size_t slot = CellSlot(key, cellShift_);
        while (cells_[slot].begin >= 0 && cells_[slot].key != key) slot = (slot + 1) & mask;
        return slot;
    };
    for (const Span& sp : spans_)
        for (int x = sp.x0; x <= sp.x1; ++x)
            for (int z = sp.z0; z <= sp.z1; ++z) {
                Cell& cell = cells_[slotOf(Key(x, z))];
                if (cell.begin < 0) cell = Cell{Key(x, z), 0, 0};
                ++cell.end;  // the count, for now
            }
    int next = 0;
    for (Cell& cell : cells_) {
        if (cell.begin < 0) continue;
        cell.begin = next;
        next += cell.end;
        cell.end = cell.begin;  // the fill point, then the end
    }
    cellItems_.resize(items);
    for (const Span& sp : spans_)
        for (int x = sp.x0; x <= sp.x1; ++x)
            for (int z = sp.z0; z <= sp.z1; ++z)
                cellItems_[static_cast<std::size_t>(cells_[slotOf(Key(x, z))].end++)] = sp.index;
}

const Physics::Cell* Physics::FindCell(std::int64_t key) const {
    if (cells_.empty()) return nullptr;
    std::size_t mask = cells_.size() - 1;
    for (std::size_t slot = CellSlot(key, cellShift_);; slot = (slot + 1) & mask) {
        const Cell& cell = cells_[slot];
        if (cell.begin < 0) return nullptr;
        if (cell.key == key) return &cell;
    }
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
            const Cell* cell = FindCell(Key(x, z));
            if (!cell) continue;
            for (int k = cell->begin; k < cell->end; ++k) visit(cellItems_[static_cast<std::size_t>(k)]);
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
