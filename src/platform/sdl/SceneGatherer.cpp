/*
 * Flattens the scene's transform tree into a DrawList of meshes, particles, world texts and one
 * camera. Gather clears the list, notes the current step and starts Visit at each root; Visit
 * derives a node's world frame from its parent's and passes it, with the nearest animator, to the
 * children. The list points at the scene's own components, so it is good only while they live. The
 * blend set beforehand applies to the whole walk.
 */
#include "platform/sdl/SceneGatherer.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"

// The cache outlives the frame, which works because an object's dynamic type fixes its kind. A
// type that fits several classes takes the first in the chain.
SceneGatherer::Kind SceneGatherer::Classify(const Component& c) {
    // One dynamic_cast chain per component class, then a table look-up.
    auto [it, fresh] = kinds_.try_emplace(std::type_index(typeid(c)), Kind::Other);
    if (!fresh) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&c))
        k = Kind::MeshRenderer;
    else if (dynamic_cast<const ParticleSystem*>(&c))
        k = Kind::ParticleSystem;
    else if (dynamic_cast<const TextMesh*>(&c))
        k = Kind::TextMesh;
    else if (dynamic_cast<const Camera*>(&c))
        k = Kind::Camera;
    else if (dynamic_cast<const Animator*>(&c))
        k = Kind::Animator;
    else if (dynamic_cast<const Canvas*>(&c))
        k = Kind::Canvas;
    it->second = k;
    return k;
}

void SceneGatherer::Gather(const Scene& scene, DrawList& out) {
    out.Clear();
    step_ = Time::frameCount;
    for (Transform* root : scene.roots()) Visit(*root, Frame{}, nullptr, out);
}

// Goes over the components twice: the first pass finds the animator and renderer, whose order
// among the components is not fixed, and the second lists things once the world frame is known.
void SceneGatherer::Visit(const Transform& t, const Frame& parent, Animator* animator, DrawList& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    MeshRenderer* renderer = nullptr;
    for (auto& owned : go.components()) {
        Component& c = *owned;
        switch (Classify(c)) {
            case Kind::Canvas: {
                // The UI pass draws this tree; only screen-space effects outside it matter here.
                return;
            }
            case Kind::Animator:
                // Replaces the inherited animator for this object and its descendants; siblings
                // keep the parent's.
                animator = static_cast<Animator*>(&c);
                break;
            case Kind::MeshRenderer:
                if (c.enabled) renderer = static_cast<MeshRenderer*>(&c);
                break;
            default:
                break;
        }
    }
    Vec3 localPosition = t.localPosition();
    Quat local = t.localRotation();
    // The stored previous state counts only if it dates from the step just before: at step 10 it
    // must be from step 9.
    if (blend_ < 1 && t.previousStep + 1 == step_) {
        Vec3 d = localPosition - t.previousPosition;
        // Compares squares to spare a root: a move of 30 gives 900 against 625, so neither
        // position nor rotation is blended. A move from 0 to 4 at blend 0.25 is drawn at 1.
        if (d.x * d.x + d.y * d.y + d.z * d.z < kJump * kJump) {
            localPosition = Vec3::Lerp(t.previousPosition, localPosition, blend_);
            local = Quat::Nlerp(t.previousRotation, local, blend_);
        }
    }
    // Posed parts turn at draw time; the transform itself keeps its rotation.
    if (renderer && animator && !renderer->poseChannel.empty() && renderer->poseDegrees != 0)
        local = local * Quat::AngleAxis(animator->Pose(renderer->poseChannel) * renderer->poseDegrees, renderer->poseAxis);
    Frame f;
    // Scale, then rotation, then offset: an unrotated parent at x = 5 with scale 2 puts a child at
    // local x = 1 at world x = 7.
    f.position = parent.position + parent.rotation * Vec3::Scale(parent.scale, localPosition);
    f.rotation = parent.rotation * local;
    // Scales multiply axis by axis, so the skew of a rotated child under an uneven scale is not
    // represented.
    f.scale = Vec3::Scale(parent.scale, t.localScale());
    for (auto& owned : go.components()) {
        Component& c = *owned;
        if (!c.enabled) continue;
        switch (Classify(c)) {
            case Kind::MeshRenderer:
                // An odd number of negative axes mirrors the mesh: (-1, 1, 1) does, (-1, -1, 1)
                // does not.
                out.meshes.push_back({static_cast<MeshRenderer*>(&c), Mat4::TRS(f.position, f.rotation, f.scale),
                                      f.scale.x * f.scale.y * f.scale.z < 0});
                break;
            case Kind::ParticleSystem: {
                auto* ps = static_cast<ParticleSystem*>(&c);
                (ps->screenSpace ? out.screenParticles : out.particles).push_back(ps);
                break;
            }
            case Kind::TextMesh:
                out.texts.push_back({static_cast<TextMesh*>(&c), Mat4::TRS(f.position, f.rotation, f.scale)});
                break;
            case Kind::Camera:
                // The first enabled camera in depth-first order wins. Its rotation is normalized
                // because a product of many quaternions drifts from unit length.
                if (!out.camera) {
                    out.camera = static_cast<Camera*>(&c);
                    out.cameraPosition = f.position;
                    out.cameraRotation = f.rotation.Normalized();
                }
                break;
            default:
                break;
        }
    }
    for (const Transform* child : t.children()) Visit(*child, f, animator, out);
}
