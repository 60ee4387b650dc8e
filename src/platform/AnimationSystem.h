#pragma once
#include <vector>

class Animator;
class Scene;

// Advances every animator on an active object once per frame.
class AnimationSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}
    void Add(Animator* a) { animators_.push_back(a); }
    void Remove(Animator* a);
    void Step();

private:
    Scene& scene_;
    std::vector<Animator*> animators_;
};
