/*
 * Simulates short-lived sprites in canvas space and draws them as images. Each update first emits
 * what the rate calls for, then ages and moves the particles and drops the expired ones. Stopping
 * ends emission only, and the system counts as playing until its last particle is gone.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Time.h"
#include "engine/core/FrameDemand.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ParticleSystem::ParticleSystem() : sprite_(Sprite::Circle(64)), random_(1) { SetRaycastTarget(false); }

// The seed is read only here, so changing it later does not alter the sequence.
void ParticleSystem::Awake() { random_.seed(settings.seed); }

void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    paused_ = false;
    FrameDemand::RequestFrame();
}
void ParticleSystem::Stop() {
    emitting_ = false;
    // Unpausing lets the live particles run out instead of staying frozen.
    paused_ = false;
}
void ParticleSystem::Pause() { paused_ = true; }
void ParticleSystem::Clear() {
    particles_.clear();
    carry_ = 0;
}

Vector2 ParticleSystem::EmitterPosition() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->CanvasPosition() : Vector2{};
}

void ParticleSystem::Emit(int count) {
    Vector2 origin = EmitterPosition();
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to
        // 120 degrees.
        float angle = (settings.direction + (unit(random_) - 0.5f) * settings.spread) *
                      static_cast<float>(std::numbers::pi) / 180;
        float speed = settings.speedMin + (settings.speedMax - settings.speedMin) * unit(random_);
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        // Lifetimes vary from 0.75 to 1.25 times the setting; the floor keeps Render's division by
        // lifetime valid.
        p.lifetime = std::max(0.01f, settings.lifetime * (0.75f + 0.5f * unit(random_)));
        p.size = settings.sizeMin + (settings.sizeMax - settings.sizeMin) * unit(random_);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    if (playing_ && emitting_) {
        // The fraction carries over so low rates still emit: at rate 30 and dt 0.25, 7.5 emits 7,
        // and the next step reaches 8.
        carry_ += settings.rate * dt;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        Emit(n);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    // The base update must still run, or tint cross-fades would stall.
    Graphic::Update();
    Simulate(static_cast<float>(Time::deltaTime()));
    if (!paused_ && (isEmitting() || !particles_.empty())) FrameDemand::RequestRedraw();
}

void ParticleSystem::Render(IRenderer& renderer, const Affine2D&, const Rect&, float groupAlpha) {
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        float size = p.size * (1 + (settings.endSizeFactor - 1) * t);
        ImageDrawCommand c;
        // Positions are already canvas units, so applying the node's transform would move old
        // particles along with the emitter.
        c.transform = Affine2D::Translation(p.position);
        c.rect = {-size / 2, -size / 2, size, size};
        c.sprite = sprite_.get();
        c.color = Color::Lerp(settings.startColor, settings.endColor, t) * color() * tint();
        c.color.a *= groupAlpha;
        if (c.color.a > 0) renderer.DrawImage(c);
    }
}

}  // namespace engine
