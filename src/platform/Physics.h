#pragma once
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
    // The same, added to `out`: a caller that keeps its list allocates nothing.
    void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out);
    std::size_t PairTests() const { return pairTests_; }

    static constexpr float kCell = 8.0f;

private:
    struct Entry {
        Collider* collider;
        Collider::WorldShape shape;
    };
    // The grid cells an entry's box covers, ends included.
    struct Span {
        int x0, x1, z0, z1;
    };
    void BuildGrid();
    void ClearGrid();
    // Calls fn on every entry whose cells meet the box's, each once: by the
    // first of the box's cells (x, then z) that it covers, then in the order
    // the colliders came, then the entries too large for the grid.
    template <typename F>
    void ForEachNear(const Vec3& min, const Vec3& max, F&& fn);
    void SimulateParticles();
    void FindTriggerEnters();

    [[maybe_unused]] Scene& scene_;
    std::vector<Collider*> colliders_;
    std::vector<ParticleSystem*> particleSystems_;
    // The shapes of the frame; they keep their capacity, so a frame like the
    // last one allocates nothing.
    std::vector<Entry> entries_;
    std::vector<Span> spans_;  // one for each entry
    std::vector<int> large_;   // entries too big for the grid
    // Entries filed by buckets of kBucketCells x kBucketCells cells over the
    // ground the entries cover: a bucket's run in `bucketItems_` is
    // [bucketStart_[b], bucketStart_[b + 1]). With the entries spread too far
    // apart for that, one bucket holds them all.
    int bucketX0_ = 0, bucketZ0_ = 0, bucketsX_ = 0, bucketsZ_ = 0;
    bool oneBucket_ = true;
    std::vector<int> bucketStart_;
    std::vector<int> bucketItems_;
    std::vector<int> stamp_;
    int stampNow_ = 0;
    struct Near {
        int x, z;   // the first cell of the query it covers
        int index;  // entry
    };
    std::vector<Near> near_;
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
