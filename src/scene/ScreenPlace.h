#pragma once
#include "platform/Math.h"

class Camera;
class Canvas;
class Scene;

// Where a point of the world shows on the screen, for widgets that follow
// something in the world: in canvas units from the canvas's lower-left corner.
class ScreenPlace {
public:
    struct Point {
        Vec2 at;             // on the screen's plane (meaningful when ahead)
        bool ahead = false;  // in front of the camera
        bool onScreen = false;
        float distance = 0;  // from the camera
        // The bearing on the ground from the camera's heading, degrees,
        // clockwise seen from above: 0 straight ahead, 90 to the right.
        float bearing = 0;
    };
    // The camera that draws the world (the first active one).
    static const Camera* DrawingCamera(const Scene& scene);
    static Point Of(const Camera& camera, const Canvas& canvas, Vec3 world);
};
