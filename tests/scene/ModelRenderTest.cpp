// The models as the desktop renderer draws them: each skin's dragon must come
// out in its skin's colours (the picture, the atlas and the model's texture
// coordinates agree), and the world's models must cover the frame where they
// stand. Each case leaves its frame in /tmp to look at.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/SdlTestSupport.h"
#include "platform/Template.h"
#include "scene/WorldBuilder.h"
#include "scene/models/DragonModel.h"
#include "scene/models/SkinTextures.h"

using sdltest::Frame;
using sdltest::Rgb;

namespace {
constexpr int kW = 640, kH = 400;
const Color kBackdrop{0.5f, 0.5f, 0.5f, 1};

class ModelRender : public ::testing::Test {
protected:
    void SetUp() override { SDLTEST_OPEN_OR_SKIP(platform, kW, kH); }

    void LookFrom(Vec3 eye, Vec3 target) {
        GameObject* g = scene.CreateObject("Camera");
        g->transform.SetPosition(eye);
        g->transform.LookAt(target);
        auto* cam = g->AddComponent<Camera>();
        cam->background = kBackdrop;
        cam->fogStart = 500, cam->fogEnd = 900;
    }
    Frame Draw(const std::string& png) {
        scene.Step(1.0f / 60);
        platform->Render(scene);
        platform->SaveScreenshot(png);
        return sdltest::LastFrame(*platform);
    }
    std::unique_ptr<SdlPlatform> platform;
    Scene scene;
};

Rgb Backdrop() { return sdltest::Bytes(kBackdrop); }

// Share of the model's pixels (those unlike the backdrop) that pass `is`.
double Share(const Frame& f, const std::function<bool(Rgb)>& is) {
    int model = 0, hits = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            Rgb c = f.At(x, y);
            if (c.Distance(Backdrop()) < 24) continue;
            ++model;
            hits += is(c);
        }
    return model ? static_cast<double>(hits) / model : 0;
}

struct SkinLook {
    int skin;
    const char* name;
    std::function<bool(Rgb)> family;  // the skin's own colour
    double least;                     // share of the dragon in it
};

const SkinLook kSkinLooks[] = {
    {0, "fire", [](Rgb c) { return c.r > c.g + 40 && c.r > c.b + 40; }, 0.5},
    {1, "acid", [](Rgb c) { return c.g > c.r && c.g > c.b + 30; }, 0.5},
    {2, "sonic", [](Rgb c) { return c.b > c.g + 25 || (c.g > c.r + 40 && c.b > c.r + 40); }, 0.5},
    {3, "ice", [](Rgb c) { return c.b >= c.r && c.b > 150; }, 0.5},
    {4, "electric", [](Rgb c) { return (c.r > 150 && c.g > 120 && c.b < c.g - 60) || c.r + c.g + c.b < 120; }, 0.6},
};

class DragonSkinRender : public ModelRender, public ::testing::WithParamInterface<SkinLook> {};

TEST_P(DragonSkinRender, TheDragonWearsItsSkinsColours) {
    const SkinLook& look = GetParam();
    auto skin = std::make_shared<Material>();
    skin->EnableKeyword("_NORMALMAP");
    skin->SetTexture("_MainTex", SkinTextures::Body(look.skin));
    GameObject* dragon = scene.CreateObject("Dragon");
    DragonModel::Build(scene, *dragon, skin);
    LookFrom({4.6f, 3.6f, 5.2f}, {0, 1.7f, 0});
    Frame f = Draw(std::string("/tmp/emberkeep-dragon-") + look.name + ".png");
    EXPECT_GT(sdltest::CountInk(f, 0, 0, kW, kH, Backdrop(), 24), kW * kH / 12) << "the dragon fills a good part";
    EXPECT_GE(Share(f, look.family), look.least) << look.name;
}

INSTANTIATE_TEST_SUITE_P(Skins, DragonSkinRender, ::testing::ValuesIn(kSkinLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// Seen from above a house is mostly roof: the roof's faces look up and out
// (the renderer culls the others), and cover the walls.
class HouseRender : public ModelRender, public ::testing::WithParamInterface<int> {};

TEST_P(HouseRender, FromAboveTheRoofCoversTheHouse) {
    const int village = GetParam();
    GameObject* house = scene.Instantiate(WorldBuilder::PlantillaCasa(village));
    auto* r = house->GetComponent<MeshRenderer>();
    // The roof's colour is the one that faces the sky over the most area.
    std::map<std::tuple<float, float, float>, float> upward;
    const Mesh& m = *r->mesh;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        Vec3 n = Vec3::Cross(b - a, c - a);
        const Color& col = m.colors[m.indices[t]];
        if (n.Normalized().y > 0.3f) upward[{col.r, col.g, col.b}] += n.Magnitude();
    }
    auto most = std::max_element(upward.begin(), upward.end(), [](auto& x, auto& y) { return x.second < y.second; });
    ASSERT_NE(most, upward.end());
    const Color roof{std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
    LookFrom({0.5f, 30, 1}, {0, 0, 0});
    Frame f = Draw("/tmp/emberkeep-house-" + std::to_string(village) + ".png");
    auto chroma = [](float r_, float g, float b) {
        float sum = r_ + g + b + 1e-3f;
        return std::pair<float, float>{r_ / sum, g / sum};
    };
    auto [rr, rg] = chroma(roof.r, roof.g, roof.b);
    // Captured by name: clang 14 cannot capture a structured binding.
    double share = Share(f, [&chroma, rr = rr, rg = rg](Rgb c) {
        auto [cr, cg] = chroma(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
        return std::fabs(cr - rr) + std::fabs(cg - rg) < 0.06f;
    });
    EXPECT_GT(share, 0.55) << "roof " << roof.r << " " << roof.g << " " << roof.b;
}

INSTANTIATE_TEST_SUITE_P(Villages, HouseRender, ::testing::Range(0, 8));
}  // namespace
#endif
