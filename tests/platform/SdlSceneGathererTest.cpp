// The world drawn between two simulation steps: each object's pose blended
// from where the last step found it to where it left it; a leap is not.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/sdl/SceneGatherer.h"

namespace {
float DrawnX(Scene& scene, float blend) {
    SceneGatherer gatherer;
    gatherer.SetBlend(blend);
    DrawList list;
    gatherer.Gather(scene, list);
    return list.meshes.empty() ? -1e9f : list.meshes.front().model.at(0, 3);
}
}  // namespace

TEST(SceneGatherer, DrawsEachObjectBetweenItsLastTwoStepsUnlessItLeapt) {
    struct Case {
        const char* what;
        float from, to;  // x before and after the step
        float blend;
        float drawn;
    };
    const Case cases[] = {
        {"halfway", 0, 10, 0.5f, 5},
        {"the step before", 0, 10, 0, 0},
        {"the last step as it is", 0, 10, 1, 10},
        {"a leap past the limit is drawn where it landed", 0, SceneGatherer::kJump * 2, 0.5f, SceneGatherer::kJump * 2},
    };
    for (const Case& c : cases) {
        Time::Reset();
        Scene scene;
        scene.KeepPoses(true);
        GameObject* g = scene.CreateObject("Box");
        g->AddComponent<MeshRenderer>();
        g->transform.SetLocalPosition({c.from, 0, 0});
        scene.Step(1.0f / 60);
        // The next step moves it.
        scene.Step(1.0f / 60, [&] { g->transform.SetLocalPosition({c.to, 0, 0}); });
        EXPECT_NEAR(DrawnX(scene, c.blend), c.drawn, 1e-4) << c.what;
    }
    // An object made during the last step has no earlier pose: drawn where it is.
    Time::Reset();
    Scene scene;
    scene.KeepPoses(true);
    scene.Step(1.0f / 60);
    GameObject* fresh = nullptr;
    scene.Step(1.0f / 60, [&] {
        fresh = scene.CreateObject("New");
        fresh->AddComponent<MeshRenderer>();
        fresh->transform.SetLocalPosition({7, 0, 0});
    });
    EXPECT_NEAR(DrawnX(scene, 0.25f), 7, 1e-4);
}
#endif
