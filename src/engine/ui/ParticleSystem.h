#pragma once
#include <memory>
#include <random>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Small sprites born at the emitter and left behind in canvas space as it moves (sparkles at the end of
// a progress bar). Emission can be started, stopped (live particles finish) or paused (everything freezes).
class ParticleSystem : public Graphic {
public:
    struct Settings {
        float rate = 30;  // particles per second while emitting
        float lifetime = 0.6f;
        float speedMin = 60, speedMax = 160;
        float direction = 90;  // degrees, counter-clockwise from +x
        float spread = 360;    // full cone width in degrees
        float sizeMin = 10, sizeMax = 22;
        float endSizeFactor = 0.2f;
        Color startColor = Color::White();
        Color endColor = Color(1, 1, 1, 0);
        Vector2 gravity{0, -200};
        int maxParticles = 200;
        unsigned seed = 1;
    };

    ParticleSystem();
    Settings settings;
    void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }

    void Play();   // start (or resume) emission and simulation
    void Stop();   // no new particles; the live ones run out
    void Pause();  // freeze emission and particles
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    size_t particleCount() const { return particles_.size(); }

    // Advance by `seconds` (Update does this with the frame time).
    void Simulate(float seconds);
    void Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) override;
    bool Raycast(Vector2, const Rect&) const override { return false; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime, size;
    };
    Vector2 EmitterPosition() const;

    std::shared_ptr<const Sprite> sprite_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    float carry_ = 0;
    bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace engine
