#include "engine/navigation/CharacterMovement.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {

namespace {

// The controller keeps this gap to what blocks it; smaller than the world's touch distance, so a
// trigger as wide as the capsule still touches the wall it stands at.
constexpr float kSkin = 0.01f;
// A path corner this close (horizontally) counts as reached.
constexpr float kArriveDistance = 0.05f;
// A repeated request for the same target re-plans from where the character is this often.
constexpr uint64_t kReplanSteps = 25;
// How far below an airborne character the ground it would plan from is looked for.
constexpr float kPlanFromGroundReach = 200.0f;

Vec3 Flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}
float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Flat(a - b));
}

}  // namespace

CharacterMovement::CharacterMovement() {
    SetTickMask(kTickFixedUpdate);
    // Room for the longest path the navigation mesh gives (256 corners): planning a new path
    // in play then never grows the list.
    m_corners.reserve(256);
}

void CharacterMovement::SetCapsule(float radius, float height) {
    m_radius = std::max(radius, 0.01f);
    m_height = std::max(height, 2.0f * m_radius);
}

void CharacterMovement::SetGroundMask(uint32_t mask) {
    m_groundMask = mask;
    m_groundMaskSet = true;
}

void CharacterMovement::Read(const Fields& fields) {
    struct Setting {
        const char* key;
        float* value;
        float minimum;
    };
    const Setting settings[] = {
        {"maxWalkSpeed", &m_maxWalkSpeed, 0.0f},
        {"minAnalogWalkSpeed", &m_minAnalogWalkSpeed, 0.0f},
        {"rotationRate", &m_rotationRate, 0.0f},
        {"jumpImpulse", &m_jumpImpulse, -1e9f},
        {"gravityScale", &m_gravityScale, -1e9f},
        {"radius", &m_radius, 0.01f},
        {"height", &m_height, 0.02f},
        {"stepHeight", &m_stepHeight, 0.0f},
    };
    for (const Setting& s : settings) {
        float v = *s.value;
        if (!fields.Get(s.key, v)) continue;
        if (v < s.minimum) {
            fields.Error(s.key, "the value is too small");
        } else {
            *s.value = v;
        }
    }
    SetCapsule(m_radius, m_height);
    std::vector<std::string> layers;
    if (fields.Get("groundLayers", layers)) {
        uint32_t mask = 0;
        for (const std::string& name : layers) {
            const int layer = GetEngine().Layers().NameToLayer(name);
            if (layer < 0) {
                fields.Error("groundLayers", "unknown layer '" + name + "'");
            } else {
                mask |= 1u << layer;
            }
        }
        SetGroundMask(mask);
    }
}

void CharacterMovement::Awake() {
    if (!m_groundMaskSet) m_groundMask = GetEngine().Layers().Mask({"Ground"});
}

void CharacterMovement::OnEnable() {
    RegisterMover();
}

void CharacterMovement::OnDisable() {
    // Only the world that is still the service is told: an old one may be gone.
    PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>();
    if (m_moverWorld && m_moverWorld == world) world->RemoveMover(GetGameObject());
    m_moverWorld = nullptr;
}

void CharacterMovement::RegisterMover() {
    PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>();
    if (world == m_moverWorld) return;
    m_moverWorld = world;
    if (world) world->AddMover(GetGameObject());
}

bool CharacterMovement::MoveToLocation(const Vec3& target) {
    const uint64_t now = GetEngine().GetTime().fixedStepCount;
    if (m_following && m_request == Request::kFound && glm::length(target - m_target) < 0.01f &&
        now - m_plannedAtStep < kReplanSteps)
        return true;
    m_target = target;
    m_plannedAtStep = now;
    m_nextCorner = 0;
    const NavMesh* nav = GetEngine().GetService<NavMesh>();
    if (nav && nav->IsBuilt()) {
        Vec3 from = GetTransform().Position();
        if (!m_grounded) {
            // Plan from the ground below, where the character will land.
            RaycastHit hit;
            if (PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>();
                world && world->Raycast(from, -math::kUp, kPlanFromGroundReach, m_groundMask, hit))
                from = hit.point;
        }
        if (nav->FindPath(from, target, m_corners) != NavPathStatus::kComplete) {
            m_request = Request::kNoPath;
            m_following = false;
            m_corners.clear();
            return false;
        }
    } else {
        m_corners.clear();
        m_corners.push_back(target);
    }
    m_request = Request::kFound;
    m_following = true;
    return true;
}

void CharacterMovement::StopMovement() {
    m_following = false;
    m_corners.clear();
    m_nextCorner = 0;
    m_input = Vec3(0.0f);
    m_moveDirection = Vec3(0.0f);
    m_ownVelocity.x = 0.0f;
    m_ownVelocity.z = 0.0f;
}

void CharacterMovement::AddInputVector(const Vec3& direction) {
    m_input += direction;
}

void CharacterMovement::Launch(const Vec3& velocity) {
    m_ownVelocity = velocity;
    m_grounded = false;
}

float CharacterMovement::CapsuleLift() const {
    // The blocking capsule starts at step height, so the character steps over what is lower.
    return std::min(m_stepHeight, std::max(m_height - 2.0f * m_radius, 0.0f));
}

Vec3 CharacterMovement::CapsuleCenter(const Vec3& feet) const {
    const float lift = CapsuleLift();
    return feet + math::kUp * (lift + (m_height - lift) * 0.5f);
}

uint32_t CharacterMovement::BlockMask(const PhysicsWorld& world) const {
    return world.CollisionMask(GetGameObject().Layer()) & ~m_groundMask;
}

Vec3 CharacterMovement::PathVelocity(const Vec3& position, float dt, size_t& cornerAfter) {
    while (m_nextCorner < m_corners.size() &&
           FlatDistance(position, m_corners[m_nextCorner]) < kArriveDistance)
        ++m_nextCorner;
    cornerAfter = m_nextCorner;
    if (m_nextCorner >= m_corners.size()) {
        m_following = false;
        return Vec3(0.0f);
    }
    // Walk this step's distance along the path, through corners, without overshooting the end.
    float budget = m_maxWalkSpeed * dt;
    Vec3 p = Flat(position);
    size_t corner = m_nextCorner;
    while (corner < m_corners.size() && budget > 0.0f) {
        const Vec3 c = Flat(m_corners[corner]);
        const float d = glm::length(c - p);
        if (d <= budget) {
            p = c;
            budget -= d;
            ++corner;
        } else {
            p += (c - p) / d * budget;
            budget = 0.0f;
        }
    }
    cornerAfter = corner;
    return (p - Flat(position)) / dt;
}

Vec3 CharacterMovement::SlideHorizontally(PhysicsWorld& world, const Vec3& position, Vec3 move) const {
    if (glm::length(move) < 1e-6f) return position;
    const uint32_t mask = BlockMask(world);
    const float height = m_height - CapsuleLift();
    const Vec3 start = CapsuleCenter(position);
    Vec3 center = start;
    // Move, stop at the first thing in the way, slide along it; a few times for corners.
    for (int i = 0; i < 3; ++i) {
        const float length = glm::length(move);
        if (length < 1e-6f) break;
        SweepHit hit;
        if (!world.SweepCapsule(center, center + move, m_radius, height, mask, &GetGameObject(), hit)) {
            center += move;
            break;
        }
        const Vec3 dir = move / length;
        const float travel = std::max(hit.fraction * length - kSkin, 0.0f);
        center += dir * travel;
        Vec3 normal = Flat(hit.normal);
        const float n = glm::length(normal);
        if (n < 1e-4f) break;
        normal /= n;
        const Vec3 rest = dir * (length - travel);
        move = rest - normal * glm::dot(rest, normal);
    }
    return position + Flat(center - start);
}

void CharacterMovement::FaceMovement(const Vec3& horizontal, float dt) {
    if (m_rotationRate <= 0.0f || glm::length(horizontal) < 1e-4f) return;
    Transform& t = GetTransform();
    // Bit for bit: equal inputs give the answer they gave before.
    const Quat& rotation = t.Rotation();
    if (std::memcmp(&horizontal, &m_facedHeading, sizeof(Vec3)) == 0 &&
        std::memcmp(&rotation, &m_facedRotation, sizeof(Quat)) == 0)
        return;
    const Vec3 forward = t.Forward();
    const float current = glm::degrees(std::atan2(forward.x, forward.z));
    const float wanted = glm::degrees(std::atan2(horizontal.x, horizontal.z));
    const float delta = math::DeltaAngle(current, wanted);
    const float step = m_rotationRate * dt;
    if (std::abs(delta) < 1e-3f) {
        m_facedHeading = horizontal;
        m_facedRotation = rotation;
        return;
    }
    const float yaw = std::abs(delta) <= step ? wanted : current + (delta > 0.0f ? step : -step);
    t.SetRotation(glm::angleAxis(glm::radians(yaw), math::kUp));
}

void CharacterMovement::FixedUpdate(float dt) {
    if (!(dt > 0.0f)) return;
    PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>();
    if (world != m_moverWorld) RegisterMover();
    Transform& t = GetTransform();
    const Vec3 start = t.Position();
    Vec3 position = start;

    // What the character wants to do on the ground this step.
    Vec3 input = Flat(m_input + m_moveDirection);
    m_input = Vec3(0.0f);
    Vec3 wish(0.0f);
    const float inputLength = glm::length(input);
    size_t cornerAfter = m_nextCorner;
    if (inputLength > 1e-4f) {
        const float speed = std::max(m_maxWalkSpeed * std::min(inputLength, 1.0f), m_minAnalogWalkSpeed);
        wish = input / inputLength * speed;
    } else if (m_following) {
        wish = PathVelocity(position, dt, cornerAfter);
    }

    if (!world) {
        // No physics: glide at the current height.
        m_grounded = true;
        m_ownVelocity = wish;
        position += wish * dt;
        if (m_following) m_nextCorner = cornerAfter;
    } else {
        if (m_grounded) {
            m_ownVelocity = Vec3(wish.x, 0.0f, wish.z);
            if (m_jumpRequested) {
                m_ownVelocity.y = m_jumpImpulse;
                m_grounded = false;
                m_jumpRequested = false;
            }
        } else {
            // In the air the character keeps the way it was going.
            m_ownVelocity.y += world->Gravity().y * m_gravityScale * dt;
        }
        const Vec3 intended = Flat(m_ownVelocity) * dt;
        position = SlideHorizontally(*world, position, intended);
        // The corners the walk went through count as passed unless something held it back.
        if (m_following && glm::length(Flat(position - start) - intended) < 1e-3f) m_nextCorner = cornerAfter;

        RaycastHit hit;
        if (m_grounded) {
            // Follow the ground down slopes and up steps; none under the feet: start falling.
            if (world->Raycast(position + math::kUp * m_stepHeight, -math::kUp, 2.0f * m_stepHeight + 1e-3f,
                               m_groundMask, hit)) {
                position.y = hit.point.y;
            } else {
                m_grounded = false;
                m_ownVelocity.y = 0.0f;
            }
        } else {
            const float fall = m_ownVelocity.y * dt;
            if (m_ownVelocity.y <= 0.0f && world->Raycast(position + math::kUp * m_stepHeight, -math::kUp,
                                                          m_stepHeight - fall + 1e-4f, m_groundMask, hit)) {
                position.y = hit.point.y;
                m_grounded = true;
                m_ownVelocity.y = 0.0f;
            } else {
                position.y += fall;
            }
        }

        // Out of anything solid it ended up in (pushed by the game, or a gate that closed on it).
        for (int i = 0; i < 2; ++i) {
            Vec3 push =
                Flat(world->CapsulePenetration(CapsuleCenter(position), m_radius, m_height - CapsuleLift(),
                                               BlockMask(*world), &GetGameObject()));
            const float length = glm::length(push);
            if (length < 1e-5f) break;
            position += push + push / length * kSkin;
        }
    }

    FaceMovement(Flat(m_ownVelocity), dt);
    if (position != start) t.SetPosition(position);
    m_velocity = (position - start) / dt;
}

}  // namespace engine
