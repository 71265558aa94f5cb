#include "engine/core/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <array>
#include <atomic>
#include <cstring>

namespace engine {

namespace {

// Objects set in world space every step (a racer's body that follows its racer, level badges,
// flying shells) mostly hang under a resting parent: the inverses of the last few parent matrices
// are kept. An inverse is found by its parent's identity and version (the same version of the same
// object has the same matrix; the object remembers where its inverse went), else by the matrix's
// bits (the entity roots all sit at the origin); either way a hit gives exactly what inverting
// again would. Sixteen are kept: a level sets objects under about a dozen parents per frame.
struct KnownInverse {
    const Transform* owner = nullptr;
    unsigned version = 0;
    unsigned generation = 0;
    Mat4 matrix{0.0f};
    Mat4 inverse{0.0f};
};
constexpr size_t kKnownInverses = 16;
thread_local std::array<KnownInverse, kKnownInverses> t_inverses;
thread_local size_t t_nextInverse = 0;
// Moves whenever a Transform dies: its address may come back as another object's, whose versions
// start again (an object only looks in the slot it filled itself; this covers the slots of other
// threads).
std::atomic<unsigned> s_identityGeneration{0};

void ForgetIdentities() {
    s_identityGeneration.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

const Mat4& Transform::InverseOfWorld() const {
    const Mat4& m = LocalToWorld();
    const unsigned version = Version();
    const unsigned generation = s_identityGeneration.load(std::memory_order_relaxed);
    if (m_knownInverse < kKnownInverses) {
        const KnownInverse& hinted = t_inverses[m_knownInverse];
        if (hinted.owner == this && hinted.version == version && hinted.generation == generation)
            return hinted.inverse;
    }
    const KnownInverse* same = nullptr;
    for (const KnownInverse& known : t_inverses) {
        if (std::memcmp(&known.matrix, &m, sizeof(Mat4)) == 0) {
            same = &known;
            break;
        }
    }
    const size_t at = t_nextInverse;
    t_nextInverse = (t_nextInverse + 1) % kKnownInverses;
    KnownInverse& slot = t_inverses[at];
    if (same != &slot) {
        slot.matrix = m;
        slot.inverse = same ? same->inverse : glm::inverse(m);
    }
    slot.owner = this;
    slot.version = version;
    slot.generation = generation;
    m_knownInverse = static_cast<unsigned char>(at);
    return slot.inverse;
}

Transform* Transform::Parent() const {
    GameObject* p = m_owner->Parent();
    return p ? &p->GetTransform() : nullptr;
}

int Transform::ChildCount() const {
    return m_owner->ChildCount();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &m_owner->GetChild(index)->GetTransform();
}

// The position among the parent's children, or among the scene's roots for an object without a
// parent; -1 if the list does not hold it.
int Transform::SiblingIndex() const {
    const auto& list = m_owner->Parent() ? m_owner->Parent()->Children() : m_owner->GetScene().Roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == m_owner) return static_cast<int>(i);
    return -1;
}

// The walk starts at this transform, so a transform counts as a child of itself. SetParent relies
// on that to refuse making an object its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

// Takes one name off the path per turn: "A/B" looks for "A" here, then for "B" under it. The first
// missing name ends the walk with null. An empty path never leaves this transform and gives null
// too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* child = at->m_owner->FindChild(name);
        at = child ? &child->GetTransform() : nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    GameObject& self = *m_owner;
    // A parent under its own child would make a cycle: a caller's mistake, refused either way.
    KIV_ASSERT(!(parent && parent->IsChildOf(*this)));
    if (parent && parent->IsChildOf(*this)) return;
    if (Parent() == parent) return;
    // Read before the move, because these values depend on the old parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    // Between release and adoption `owned` is the sole owner, so the object survives being in
    // neither list.
    std::unique_ptr<GameObject> owned =
        self.Parent() ? self.Parent()->ReleaseChild(&self) : self.GetScene().ReleaseRoot(&self);
    if (parent) {
        parent->m_owner->AdoptChild(std::move(owned));
    } else {
        self.GetScene().AdoptRoot(std::move(owned));
    }
    // Without keepWorld the local values stay, and the object moves with its new parent's space.
    if (keepWorld) {
        if (parent) {
            const Quat parentRot = parent->Rotation();
            const Vec3 parentScale = parent->LossyScale();
            m_localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
            m_localPosition = parent->InverseTransformPoint(worldPos);
            // Divides per axis: world scale 6 under a parent scale of 2 gives local 3. An axis
            // where the parent is 0 cannot be divided and takes the world scale as it is.
            m_localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    Invalidate();
    // A root has no parent that could switch it off, hence true.
    self.UpdateActiveInHierarchy(parent ? parent->m_owner->ActiveInHierarchy() : true);
}

Transform::~Transform() {
    ForgetIdentities();
}

void Transform::Invalidate() {
    ++m_ownVersion;
    MarkDirty();
}

void Transform::MarkDirty() {
    // A dirty object's whole subtree is dirty (a Refresh refreshes the parents first), so with
    // no listener below there is nobody left to tell: a racer's bones, dirty since the last
    // frame, are not walked again each time the body follows the racer.
    if (m_dirty && m_listenersBelow == 0) return;
    m_dirty = true;
    if (m_listener) m_listener->OnTransformChanged(*this);
    for (const auto& child : m_owner->Children())
        child->GetTransform().MarkDirty();
}

unsigned Transform::VersionFromParents() const {
    const Transform* parent = Parent();
    return m_ownVersion + (parent ? parent->Version() : 0u);
}

void Transform::SetListener(TransformListener* listener) {
    if ((m_listener != nullptr) != (listener != nullptr)) {
        const int delta = listener ? 1 : -1;
        m_listenersBelow += delta;
        AddListenersAbove(delta);
    }
    m_listener = listener;
}

void Transform::AddListenersAbove(int delta) {
    if (delta == 0) return;
    for (Transform* t = Parent(); t; t = t->Parent())
        t->m_listenersBelow += delta;
}

void Transform::Detaching() {
    // The own count takes over the parents' share, so the version stays as it was.
    m_ownVersion = Version();
    AddListenersAbove(-m_listenersBelow);
}

void Transform::Attached(unsigned versionBefore) {
    m_ownVersion = versionBefore - Parent()->Version();
    AddListenersAbove(m_listenersBelow);
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_localPosition = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    m_localRotation = glm::normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    Invalidate();
}

void Transform::Refresh() const {
    const Mat4 local = math::Compose(m_localPosition, m_localRotation, m_localScale);
    const Transform* parent = Parent();
    if (parent) {
        m_localToWorld = parent->LocalToWorld() * local;
        m_worldRotation = glm::normalize(parent->m_worldRotation * m_localRotation);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_cachedVersion = m_ownVersion + (parent ? parent->m_cachedVersion : 0u);
    m_dirty = false;
}

// A plain product per axis up the chain that ignores rotations, so a rotated child under an
// unevenly scaled parent gets only an approximation.
Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const Vec3& p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->ToLocal(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    const Transform* parent = Parent();
    // Removes the parent's rotation from the left: under a parent yawed 90 degrees, a world yaw of
    // 120 becomes a local yaw of 30.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // The values SetPosition and SetRotation would give, with one walk down the subtree.
    const Transform* parent = Parent();
    m_localPosition = parent ? parent->ToLocal(p) : p;
    m_localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
    Invalidate();
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - Position();
    // Compares squared length, so a target closer than 1e-6 units gives no usable direction and
    // the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, up));
}

}  // namespace engine
