/*
 * Finds the camera in use and projects world points through it onto a canvas, with distance and
 * bearing for widgets that point at things out of view.
 */
#include "scene/ScreenPlace.h"

#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Scene.h"

const Camera* ScreenPlace::DrawingCamera(const Scene& scene) {
    std::vector<Camera*> cameras;
    // Root order decides which camera wins when several are active; with none active the result is
    // null.
    for (Transform* root : scene.roots()) root->gameObject().GetComponentsInChildren(cameras);
    for (const Camera* c : cameras)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

ScreenPlace::Point ScreenPlace::Of(const Camera& camera, const Canvas& canvas, Vec3 world) {
    Point p;
    const Transform& t = camera.transform();
    const Vec3 d = world - t.position();
    // Depth along the view direction, which the projection needs; `distance` is the straight-line
    // length instead.
    const float z = Vec3::Dot(d, t.forward());
    p.distance = d.Magnitude();
    const Vec3 ahead = t.forward(), right = t.right();
    p.bearing = Mathf::Atan2(d.x * right.x + d.z * right.z, d.x * ahead.x + d.z * ahead.z) * Mathf::Rad2Deg;
    // The fallback avoids dividing by a zero screen height.
    const float aspect = canvas.screenHeight() > 0
                             ? static_cast<float>(canvas.screenWidth()) / static_cast<float>(canvas.screenHeight())
                             : 16.0f / 9.0f;
    const float halfH = Mathf::Tan(camera.VerticalFov(aspect) * 0.5f * Mathf::Deg2Rad), halfW = halfH * aspect;
    p.ahead = z > camera.nearClip;
    // Distance and bearing are already filled in here, so they hold for points behind the camera
    // too. Leaving now also keeps small or negative depths out of the divisions below.
    if (!p.ahead) return p;
    const float nx = Vec3::Dot(d, right) / (z * halfW), ny = Vec3::Dot(d, t.up()) / (z * halfH);
    // Maps -1..1 to the canvas, so nx = 0 lands at half its width. Nothing is clamped: points off
    // the screen give positions outside the canvas.
    p.at = {(nx + 1) * 0.5f * canvas.size.x, (ny + 1) * 0.5f * canvas.size.y};
    p.onScreen = std::fabs(nx) <= 1 && std::fabs(ny) <= 1 && z <= camera.farClip;
    return p;
}
