// Simple CPU particles for bursts, level-ups, hits, auras and fireworks. Particles live in
// world space: they are born at the object (within the emission shape) and fly on their own.
//
// File fields (defaults in brackets):
//   "playOnAwake" [true], "looping" [false], "duration" (seconds of emission per cycle) [1],
//   "burstCount" (particles at the start of each cycle) [20], "rate" (particles per second
//   while emitting) [0], "maxParticles" [256],
//   "lifetime" [1] and "lifetimeRandom" (0..1, share of the lifetime drawn away) [0.3],
//   "speed" [3] and "speedRandom" (0..1) [0.3], "startSize" [0.2], "endSize" [0],
//   "startColor" [white], "endColor" [startColor with alpha 0], "startColor2" (each particle
//   picks a colour between startColor and this one) [startColor], "gravity" (units/s^2,
//   pulls along -Y) [0], "drag" (1/s) [0],
//   "shape" "sphere" | "cone" ["sphere"], "radius" (of the emission volume) [0],
//   "coneAngle" (degrees, around the object's up axis) [25], "additive" [true].
// A cone throws particles along the object's up (+Y) axis; a sphere throws them all around.
#pragma once

#include "engine/render/RenderComponent.h"

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class ParticleEffect : public RenderComponent {
public:
    enum class Shape : uint8_t { Sphere, Cone };
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        Vec4 color;  // start colour of this particle
        float age;
        float lifetime;
    };

    ParticleEffect();

    // Starts a new cycle: the burst now, then `rate` per second for `duration` (forever while
    // looping). Particles already flying go on.
    void Play();
    // Ends the emission; flying particles live out their lifetime unless `clear`.
    void Stop(bool clear = false);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return m_emitting || m_alive > 0; }
    bool IsEmitting() const { return m_emitting; }
    size_t AliveCount() const { return m_alive; }
    const Particle& At(size_t i) const { return m_particles[i]; }

    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds > 0.01f ? seconds : 0.01f; }
    bool Looping() const { return m_looping; }
    void SetLooping(bool on) { m_looping = on; }
    int BurstCount() const { return m_burstCount; }
    void SetBurstCount(int n) { m_burstCount = n; }
    float Rate() const { return m_rate; }
    void SetRate(float perSecond) { m_rate = perSecond; }
    float Lifetime() const { return m_lifetime; }
    void SetLifetime(float seconds) { m_lifetime = seconds; }
    float Speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = s; }
    float Gravity() const { return m_gravity; }
    void SetGravity(float g) { m_gravity = g; }
    float StartSize() const { return m_startSize; }
    float EndSize() const { return m_endSize; }
    void SetSizes(float start, float end) {
        m_startSize = start;
        m_endSize = end;
    }
    const Vec4& EndColor() const { return m_endColor; }
    void SetColors(const Vec4& start, const Vec4& end) {
        m_startColor = m_startColor2 = start;
        m_endColor = end;
        m_endColorSet = true;
    }
    Shape EmitShape() const { return m_shape; }
    void SetShape(Shape shape, float radius, float coneAngle) {
        m_shape = shape;
        m_radius = radius;
        m_coneAngle = coneAngle;
    }
    bool Additive() const { return m_additive; }
    void SetAdditive(bool on) { m_additive = on; }
    size_t MaxParticles() const { return m_particles.size(); }
    void SetMaxParticles(size_t n);
    // Seeds this effect's own random draws (they never touch the game's random source).
    void SetSeed(uint32_t seed) { m_rng = seed ? seed : 1u; }

    // Size and colour of a particle at its age, for drawing.
    float SizeAt(const Particle& p) const;
    Vec4 ColorAt(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void Read(const Fields& fields) override;

    // Runs the simulation by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

private:
    void Emit(int count);
    float Random01();

    bool m_playOnAwake = true;
    bool m_looping = false;
    float m_duration = 1.0f;
    int m_burstCount = 20;
    float m_rate = 0.0f;
    float m_lifetime = 1.0f;
    float m_lifetimeRandom = 0.3f;
    float m_speed = 3.0f;
    float m_speedRandom = 0.3f;
    float m_startSize = 0.2f;
    float m_endSize = 0.0f;
    Vec4 m_startColor{1.0f};
    Vec4 m_startColor2{1.0f};
    Vec4 m_endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_endColorSet = false;
    float m_gravity = 0.0f;
    float m_drag = 0.0f;
    Shape m_shape = Shape::Sphere;
    float m_radius = 0.0f;
    float m_coneAngle = 25.0f;
    bool m_additive = true;

    std::vector<Particle> m_particles;  // the first m_alive are alive
    size_t m_alive = 0;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;
    float m_emitDebt = 0.0f;
    uint32_t m_rng;
};

}  // namespace engine
