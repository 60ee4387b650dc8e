#pragma once
#include <memory>

struct Mesh;

// Countryside trees in low poly. They are drawn tall and thin, because the
// tiles squash every tree to between 0.3 and 0.5 of its height and widen it
// to between 1.2 and 1.5: what stands on the ground then has the right
// shape. The lowest 1.5 units of a squashed tree are under the ground.
class TreeModel {
public:
    enum class Kind { Conifer, Broadleaf, Birch, Autumn };
    static constexpr int kKinds = 4;

    static std::shared_ptr<Mesh> Build(Kind kind);
    // The kind of the n-th tree of a wood: a fixed, irregular mix in which
    // conifers and broadleaves make most of the wood.
    static Kind KindFor(unsigned n);
};
