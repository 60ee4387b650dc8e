#pragma once
#include <memory>

#include "platform/Math.h"

struct Mesh;

// The ground in low poly. Each terrain tile carries its own patch, so that
// what is painted on it stays put in the world while the tile leap-frogs:
// the village green with a ring road between the two rings of houses and a
// beach round the pond, farmland round the village where the archers stand,
// the darker floor of the wood beyond, and bushes and stones. Under every
// tile lies the plain base ground, which follows the dragon and so must stay
// plain.
class GroundModel {
public:
    // A square of `side` with its corner at the origin and its centre, where
    // the village stands, at (side / 2, 0, side / 2).
    static std::shared_ptr<Mesh> Tile(float side);
    static std::shared_ptr<Mesh> Base(float size, int divisions);

    static constexpr Color kMeadow{0.47f, 0.74f, 0.31f};
    static constexpr Color kWoodFloor{0.30f, 0.55f, 0.25f};
    static constexpr Color kRoad{0.74f, 0.62f, 0.42f};
    static constexpr Color kSand{0.90f, 0.84f, 0.60f};

    // Radii from the centre (the pond is 10 across, the dragon lands 14 from
    // the centre, the houses stand at 50 and 80, the archers at 100, the wood
    // begins at 125).
    static constexpr float kPond = 10, kBeach = 16, kRoadIn = 61, kRoadOut = 69, kFarmIn = 90, kFarmOut = 118;
};
