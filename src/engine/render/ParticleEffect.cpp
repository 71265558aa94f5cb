/*
 * Simulates particles in a fixed-size pool whose live ones are packed at the front, in the first
 * m_alive slots. Each step ages and moves them, then emits new ones from the burst and the rate.
 * Enabling the object only arms the effect: a negative m_cycleTime makes the next step call Play,
 * which fires the first burst. Simulation runs only when frames are drawn, and its random numbers
 * come from the effect's own generator.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// Each effect gets its own seed so two effects shown in the same frame do not look alike.
std::atomic<uint32_t> s_seedCounter{0x9E3779B9u};
}  // namespace

ParticleEffect::ParticleEffect() : RenderComponent(Kind::Particles) {
    SetTickMask(kTickUpdate);
    m_particles.resize(256);
    // The lowest bit is forced on because xorshift never leaves a state of zero.
    m_rng = s_seedCounter.fetch_add(0x6D2B79F5u) | 1u;
}

void ParticleEffect::SetMaxParticles(size_t n) {
    n = std::clamp<size_t>(n, 1, 100000);
    m_particles.resize(n);
    // When the pool shrinks, the particles past the new end are dropped.
    m_alive = std::min(m_alive, n);
}

float ParticleEffect::Random01() {
    // xorshift32: cheap, and private to this effect.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, so the result lies from 0 up to but not including 1.
    return static_cast<float>(m_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Play() {
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    Emit(m_burstCount);
}

void ParticleEffect::Stop(bool clear) {
    m_emitting = false;
    if (clear) m_alive = 0;
}

void ParticleEffect::OnEnable() {
    // A recycled effect entity plays again each time it is shown. The first burst waits for
    // the first update: whoever shows the effect places it after enabling it.
    m_alive = 0;
    if (m_playOnAwake) {
        m_emitting = true;
        // Any value below zero marks a cycle that has not started; Simulate tests for it.
        m_cycleTime = -1.0f;
    }
}

void ParticleEffect::OnDisable() {
    m_emitting = false;
    m_alive = 0;
}

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    // Once the pool is full, the rest of the request is dropped, not queued.
    for (int i = 0; i < count && m_alive < m_particles.size(); ++i) {
        Particle& p = m_particles[m_alive++];
        Vec3 dir;
        if (m_shape == Shape::Cone) {
            const float maxAngle = glm::radians(std::clamp(m_coneAngle, 0.0f, 180.0f));
            // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap
            // instead of crowding them at the axis. A cone angle of 180 degrees covers the whole
            // sphere.
            const float cosA = 1.0f - Random01() * (1.0f - std::cos(maxAngle));
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            const float phi = 2.0f * kPi * Random01();
            dir = rotation * Vec3(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
        } else {
            // An even height plus an even turn gives directions spread evenly over the sphere.
            const float z = Random01() * 2.0f - 1.0f;
            const float phi = 2.0f * kPi * Random01();
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vec3(r * std::cos(phi), z, r * std::sin(phi));
        }
        p.position = origin + dir * (m_radius * Random01());
        // The random share only slows: speed 3 with share 0.3 gives speeds between 2.1 and 3.
        p.velocity = dir * (m_speed * (1.0f - m_speedRandom * Random01()));
        p.color = glm::mix(m_startColor, m_startColor2, Random01());
        p.age = 0.0f;
        // The lower limit keeps the division by lifetime in SizeAt and ColorAt away from zero.
        p.lifetime = std::max(0.01f, m_lifetime * (1.0f - m_lifetimeRandom * Random01()));
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move; dead particles are swapped out so the live ones stay packed.
    const float dragFactor = m_drag > 0.0f ? std::exp(-m_drag * dt) : 1.0f;
    for (size_t i = 0; i < m_alive;) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle moves into this slot, and `i` stays put so that it is aged
            // and moved in this same step.
            p = m_particles[--m_alive];
            continue;
        }
        p.velocity.y -= m_gravity * dt;
        p.velocity *= dragFactor;
        p.position += p.velocity * dt;
        ++i;
    }
    // Comes after the movement loop, so flying particles finish their lives once emission has
    // stopped.
    if (!m_emitting) return;
    if (m_cycleTime < 0.0f) {
        // Played on awake: the first frame starts the cycle.
        Play();
        return;
    }
    m_cycleTime += dt;
    m_emitDebt += m_rate * dt;
    // Emits whole particles and carries the fraction over. At a rate of 30 and a step of 1/60
    // second the debt grows by 0.5, so a particle is born every second step.
    const int due = static_cast<int>(m_emitDebt);
    m_emitDebt -= static_cast<float>(due);
    Emit(due);
    if (m_cycleTime >= m_duration) {
        if (m_looping) {
            m_cycleTime = 0.0f;
            // Emits directly instead of calling Play, which would reset the carried fraction in
            // m_emitDebt.
            Emit(m_burstCount);
        } else {
            m_emitting = false;
        }
    }
}

void ParticleEffect::Update(float dt) {
    // Particles are only ever seen: nothing of the game reads where they are.
    if (GetEngine().FramesDrawn()) Simulate(dt);
}

float ParticleEffect::SizeAt(const Particle& p) const {
    // Live particles have an age below their lifetime, so the ratio stays under 1.
    return math::Lerp(m_startSize, m_endSize, p.age / p.lifetime);
}

Vec4 ParticleEffect::ColorAt(const Particle& p) const {
    const float t = p.age / p.lifetime;
    // The end colour keeps the particle's own hue unless one was given.
    const Vec4 end = m_endColorSet ? m_endColor : Vec4(Vec3(p.color), m_endColor.w);
    return glm::mix(p.color, end, t);
}

void ParticleEffect::Read(const Fields& f) {
    f.Get("playOnAwake", m_playOnAwake);
    f.Get("looping", m_looping);
    f.Get("duration", m_duration);
    m_duration = std::max(m_duration, 0.01f);
    f.Get("burstCount", m_burstCount);
    f.Get("rate", m_rate);
    int maxParticles = static_cast<int>(m_particles.size());
    // Raised to 1 before the cast, since a negative int would turn into a huge size_t and end up
    // as the upper limit.
    if (f.Get("maxParticles", maxParticles)) SetMaxParticles(static_cast<size_t>(std::max(1, maxParticles)));
    f.Get("lifetime", m_lifetime);
    f.Get("lifetimeRandom", m_lifetimeRandom);
    f.Get("speed", m_speed);
    f.Get("speedRandom", m_speedRandom);
    f.Get("startSize", m_startSize);
    f.Get("endSize", m_endSize);
    // Must precede the read of "startColor2": a lone "startColor" sets both ends of the range, so
    // every particle gets that colour.
    if (f.Get("startColor", m_startColor)) m_startColor2 = m_startColor;
    f.Get("startColor2", m_startColor2);
    // Without the field, ColorAt fades each particle towards its own colour with m_endColor's
    // alpha, which is 0 by default.
    m_endColorSet = f.Get("endColor", m_endColor);
    f.Get("gravity", m_gravity);
    f.Get("drag", m_drag);
    std::string shape;
    if (f.Get("shape", shape)) {
        if (shape == "sphere") {
            m_shape = Shape::Sphere;
        } else if (shape == "cone") {
            m_shape = Shape::Cone;
        } else {
            f.Error("shape", "expected \"sphere\" or \"cone\"");
        }
    }
    f.Get("radius", m_radius);
    f.Get("coneAngle", m_coneAngle);
    f.Get("additive", m_additive);
}

}  // namespace engine
