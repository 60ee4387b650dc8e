#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Collider.h"

class ParticleSystem;
class Scene;

// Contacts of the frame: particles move and touch colliders, triggers find
// the colliders they start to overlap. A uniform grid over x-z keeps each
// query to the colliders nearby.
class Physics {
public:
    explicit Physics(Scene& scene) : scene_(scene) {}
    void Add(Collider* c) { colliders_.push_back(c); }
    void Remove(Collider* c);
    void Add(ParticleSystem* p) { particleSystems_.push_back(p); }
    void Remove(ParticleSystem* p);

    void Step();

    // Colliders whose world shape touches a sphere (active objects only).
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius);
    std::size_t PairTests() const { return pairTests_; }

    static constexpr float kCell = 8.0f;

private:
    struct Entry {
        Collider* collider;
        Collider::WorldShape shape;
    };
    // One grid cell's run of entry indices in `cellItems_`: [begin, end).
    struct Cell {
        std::int64_t key;
        int begin, end;
    };
    void BuildGrid();
    void ClearGrid();
    const Cell* FindCell(std::int64_t key) const;
    template <typename F>
    void ForEachNear(const Vec3& min, const Vec3& max, F&& fn);
    void SimulateParticles();
    void FindTriggerEnters();
    static std::int64_t Key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }

    [[maybe_unused]] Scene& scene_;
    std::vector<Collider*> colliders_;
    std::vector<ParticleSystem*> particleSystems_;
    // The grid is rebuilt every frame into these; they keep their capacity, so
    // a frame like the last one allocates nothing.
    std::vector<Entry> entries_;
    struct Span {
        int x0, x1, z0, z1;  // cells covered
        int index;           // entry
    };
    std::vector<Span> spans_;
    std::vector<int> cellItems_;  // entries, cell by cell
    std::vector<Cell> cells_;  // open addressing, a power of two long; begin < 0: empty
    int cellShift_ = 64;
    std::vector<int> large_;  // colliders too big for the grid
    std::vector<int> stamp_;
    int stampNow_ = 0;
    using Pair = std::pair<Collider*, Collider*>;
    std::vector<Pair> touching_;  // sorted
    std::vector<Pair> touchingNow_, enters_;
    struct Hit {
        ParticleSystem* system;
        ObjRef emitter;
        ObjRef other;
    };
    std::vector<Hit> hits_;
    std::vector<ParticleSystem*> systems_;
    std::size_t pairTests_ = 0;
};
