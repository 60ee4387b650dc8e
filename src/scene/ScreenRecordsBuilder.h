#pragma once

class GameObject;
class Scene;

// The records panel "Canvas_Records": ten rows of name and points, the
// arrow marker beside the player row, and the records screen on it.
class ScreenRecordsBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
    // The line "tx_avisos" on the notice panel, where a failed request says
    // why; call once the notice panel exists.
    static void BuildNoticeLine(Scene& scene);

    static constexpr int kRows = 10;
    static constexpr float kFirstRowY = -222;
    static constexpr float kRowStep = 46;
};
