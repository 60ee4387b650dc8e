#include "scene/models/GroundModel.h"

#include <cmath>

#include "scene/models/ModelMesh.h"
#include "scene/models/PixelCanvas.h"

namespace {

Color Jitter(Color c, float amount, int a, int b, int seed) {
    float k = 1 + (PixelCanvas::Noise(a, b, seed) - 0.5f) * amount;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Vec3 OnCircle(Vec3 centre, float angleDegrees, float radius, float y) {
    float a = angleDegrees * Mathf::Deg2Rad;
    return {centre.x + radius * Mathf::Cos(a), y, centre.z + radius * Mathf::Sin(a)};
}

// The big cells under everything, coloured by how far they are from the village.
void Grid(ModelMesh& m, float side, Vec3 centre) {
    constexpr int kCells = 12;
    const float cell = side / kCells;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            float x0 = cell * static_cast<float>(i), z0 = cell * static_cast<float>(j);
            Vec3 a{x0, 0, z0}, b{x0 + cell, 0, z0}, c{x0 + cell, 0, z0 + cell}, d{x0, 0, z0 + cell};
            Vec3 mid{x0 + cell / 2, 0, z0 + cell / 2};
            float r = (mid - centre).Magnitude();
            Color base = r < GroundModel::kFarmOut + 8 ? GroundModel::kMeadow : GroundModel::kWoodFloor;
            const Vec3 below = mid + Vec3{0, -1, 0};
            m.Colour(Jitter(base, 0.12f, i, j * 2, 1)).Tri(a, b, c, below);
            m.Colour(Jitter(base, 0.12f, i, j * 2 + 1, 1)).Tri(a, c, d, below);
        }
}

// A ring of the ground between two radii, in `pieces` faces round, at height y.
void Annulus(ModelMesh& m, Vec3 centre, float inner, float outer, int pieces, float y, Color c, int seed, float jitter) {
    const float step = 360.0f / static_cast<float>(pieces);
    for (int k = 0; k < pieces; ++k) {
        float a0 = step * static_cast<float>(k), a1 = a0 + step;
        Vec3 below = OnCircle(centre, a0 + step / 2, (inner + outer) / 2, y - 1);
        m.Colour(Jitter(c, jitter, k, 0, seed));
        m.Quad(OnCircle(centre, a0, inner, y), OnCircle(centre, a1, inner, y), OnCircle(centre, a1, outer, y),
               OnCircle(centre, a0, outer, y), below);
    }
}

// Fields round the village, each sector its own crop, ploughed in furrows.
void Farmland(ModelMesh& m, Vec3 centre) {
    const Color crops[] = {{0.90f, 0.78f, 0.36f}, {0.58f, 0.80f, 0.28f}, {0.62f, 0.44f, 0.27f}, {0.78f, 0.86f, 0.36f}};
    constexpr int kSectors = 12, kSlices = 3, kFurrows = 6;
    const float sector = 360.0f / kSectors, slice = sector / kSlices;
    const float depth = (GroundModel::kFarmOut - GroundModel::kFarmIn) / kFurrows;
    for (int s = 0; s < kSectors; ++s) {
        if (PixelCanvas::Noise(s, 0, 77) < 0.2f) continue;  // a meadow left fallow
        Color crop = crops[static_cast<int>(PixelCanvas::Noise(s, 1, 77) * 4) % 4];
        for (int f = 0; f < kFurrows; ++f) {
            Color c = f % 2 ? Color{crop.r * 0.88f, crop.g * 0.88f, crop.b * 0.88f} : crop;
            float r0 = GroundModel::kFarmIn + depth * static_cast<float>(f), r1 = r0 + depth;
            for (int k = 0; k < kSlices; ++k) {
                // A narrow green strip (a hedge line) is left between sectors.
                float a0 = sector * static_cast<float>(s) + slice * static_cast<float>(k) + (k == 0 ? 1.2f : 0);
                float a1 = a0 + slice - (k == 0 ? 1.2f : 0);
                Vec3 below = OnCircle(centre, (a0 + a1) / 2, (r0 + r1) / 2, -1);
                m.Colour(c).Quad(OnCircle(centre, a0, r0, 0.04f), OnCircle(centre, a1, r0, 0.04f),
                                 OnCircle(centre, a1, r1, 0.04f), OnCircle(centre, a0, r1, 0.04f), below);
            }
        }
    }
}

bool ClearOfVillage(float r) {
    // Keep the rings of houses, the road and the archers' ring clear.
    return !(r > 40 && r < 92) && !(r > GroundModel::kFarmIn - 2 && r < GroundModel::kFarmOut + 2);
}

void Scatter(ModelMesh& m, Vec3 centre, float side) {
    for (int i = 0; i < 60; ++i) {
        Vec3 at{PixelCanvas::Noise(i, 1, 91) * side, 0, PixelCanvas::Noise(i, 2, 91) * side};
        float r = (at - centre).Magnitude();
        if (r < GroundModel::kBeach + 4 || !ClearOfVillage(r)) continue;
        float size = 0.8f + PixelCanvas::Noise(i, 3, 91) * 1.4f;
        bool stone = PixelCanvas::Noise(i, 4, 91) < 0.4f;
        Color c = stone ? Color{0.62f, 0.62f, 0.60f} : Color{0.22f, 0.50f, 0.20f};
        m.Colour(Jitter(c, 0.2f, i, 5, 91))
            .Place(at + Vec3{0, (stone ? 0.2f : 0.35f) * size, 0}, Quat::AngleAxis(static_cast<float>(i) * 47, Vec3::Up()),
                   stone ? Vec3{size, size * 0.5f, size * 0.8f} : Vec3{size * 1.2f, size * 0.6f, size * 1.2f})
            .Ball(5, 3, 1);
    }
    m.Place({});
}
}  // namespace

std::shared_ptr<Mesh> GroundModel::Tile(float side) {
    ModelMesh m("campos");
    const Vec3 centre{side / 2, 0, side / 2};
    // What lies on top comes first: the depth test then spares the shading of
    // the ground it covers, which a software renderer pays for.
    Scatter(m, centre, side);
    // The pond's bed shows through the water, and stands in for it from afar.
    // It lies under the beach, never level with it: two surfaces at one
    // height flicker into each other along the shore.
    m.Colour({0.20f, 0.40f, 0.52f}).Place({centre.x, 0.0f, centre.z}).Prism(24, kPond - 0.5f, kPond - 0.5f, 0.02f, 0, false);
    m.Place({});
    Annulus(m, centre, kPond - 1, kBeach, 24, 0.05f, kSand, 7, 0.06f);
    Annulus(m, centre, kRoadIn, kRoadOut, 36, 0.05f, kRoad, 5, 0.08f);
    Farmland(m, centre);
    Annulus(m, centre, kFarmOut + 1, kFarmOut + 9, 36, 0.02f, kMeadow, 3, 0.1f);
    Grid(m, side, centre);
    return m.Build();
}

std::shared_ptr<Mesh> GroundModel::Base(float size, int divisions) {
    ModelMesh m("suelo");
    const float step = size / static_cast<float>(divisions), o = -size / 2;
    // Small cells: the fog is worked out at the corners.
    for (int i = 0; i < divisions; ++i)
        for (int j = 0; j < divisions; ++j) {
            float x0 = o + step * static_cast<float>(i), z0 = o + step * static_cast<float>(j);
            m.Colour(kWoodFloor).Quad({x0, 0, z0}, {x0 + step, 0, z0}, {x0 + step, 0, z0 + step}, {x0, 0, z0 + step},
                                      {x0 + step / 2, -1, z0 + step / 2});
        }
    return m.Build();
}
