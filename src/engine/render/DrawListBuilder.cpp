/*
 * Turns the active objects of the loaded scenes into the plain vertex, instance and batch lists of
 * one frame. Build walks the scenes and sorts the render components by kind, then picks the view,
 * fits the light's shadow box to it, and culls and batches the meshes against both. Text, trails
 * and particles follow, then the UI, which needs no camera. The order matters: the light reads the
 * view, culling reads the planes of both, and the draw calls are counted from the finished lists.
 * Meshes, batches and scratch lists stay in the builder between frames, so a steady scene does
 * little allocation or lookup.
 */
#include "engine/render/DrawListBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/text/Font.h"
#include "engine/ui/UIDrawList.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Gribb-Hartmann: the six clip planes of a view-projection matrix, normalised.
void ExtractPlanes(const Mat4& m, DrawListBuilder::Plane planes[6]) {
    // GLM indexes by column first, so each row is gathered across the four columns.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x, y, z <= w in clip space, and each of the six inequalities is
    // one plane. For an identity matrix row3 + row0 is (1, 0, 0, 1), which says x + 1 >= 0, the
    // left side.
    const Vec4 p[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(p[i]));
        // Normalised so that the plane equation gives a distance in world units, which
        // SphereInside compares with a radius. A plane without a direction is left as it is, to
        // avoid dividing by zero.
        const Vec4 n = len > 0.0f ? p[i] / len : p[i];
        planes[i] = {n.x, n.y, n.z, n.w};
    }
}

// The per-renderer tests below run for thousands of renderers a frame; plain float arithmetic
// keeps them cheap in unoptimised builds too.
bool SphereInside(const DrawListBuilder::Plane planes[6], float x, float y, float z, float r) {
    for (int i = 0; i < 6; ++i) {
        const DrawListBuilder::Plane& p = planes[i];
        // Rejects a sphere only when it lies wholly behind one plane. Against x + 1 >= 0 a sphere
        // of radius 1 at x = -1.5 gives -0.5 and stays, while one at x = -2.5 gives -1.5 and goes.
        // Near a corner a sphere outside may still pass, which costs a draw but loses nothing
        // visible.
        if (p.a * x + p.b * y + p.c * z + p.d < -r) return false;
    }
    return true;
}

bool SphereInside(const DrawListBuilder::Plane planes[6], const Vec3& c, float r) {
    return SphereInside(planes, c.x, c.y, c.z, r);
}

float MaxScale(const float* m) {
    // The squared lengths of the matrix's first three columns, so that one square root is enough:
    // scales 1, 3 and 2 give 1, 9 and 4, and the result is 3.
    const float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return std::sqrt(std::max(sx, std::max(sy, sz)));
}

float MaxScale(const Mat4& m) {
    return MaxScale(glm::value_ptr(m));
}

// Turns the left-handed world's +Z forward into GL's -Z, as the camera's view matrix does; the
// light's view needs the same.
const Mat4 kMirrorZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));

// Two triangles, as PushQuad writes them.
constexpr size_t kVerticesPerQuad = 6;

void PushQuad(std::vector<DynamicVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
              const Vec2& uvA, const Vec2& uvC, const Vec4& colA, const Vec4& colB) {
    // a-b-c-d around the quad; uvA at a, uvC at c; colA along a-b, colB along c-d.
    const DynamicVertex va{a, uvA, colA};
    const DynamicVertex vb{b, Vec2(uvC.x, uvA.y), colA};
    const DynamicVertex vc{c, uvC, colB};
    const DynamicVertex vd{d, Vec2(uvA.x, uvC.y), colB};
    // Both triangles share the diagonal a-c and run the same way round. The count of six must stay
    // equal to kVerticesPerQuad, by which BuildParticles reserves.
    out.push_back(va), out.push_back(vb), out.push_back(vc);
    out.push_back(va), out.push_back(vc), out.push_back(vd);
}

}  // namespace

// The fallback material stands in for the default one when the engine has no MaterialLibrary
// service.
DrawListBuilder::DrawListBuilder(const Font& font)
    : m_font(font), m_fallbackMaterial(std::make_shared<Material>("Default-Lit", "lit")) {}

DrawListBuilder::~DrawListBuilder() = default;

// Walk -------------------------------------------------------------------------------------------

void DrawListBuilder::Walk(const GameObject& object) {
    // An inactive object ends the walk for its whole subtree.
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components()) {
        // A disabled component is skipped by itself; its siblings and the object's children are
        // still walked.
        if (!c->Enabled()) continue;
        auto* rc = dynamic_cast<RenderComponent*>(c.get());
        if (!rc) continue;
        // One dynamic_cast finds out whether it is a render component at all; after that
        // RenderKind must name the true class, since the casts below do not check it.
        switch (rc->RenderKind()) {
            case RenderComponent::Kind::Camera:
                m_cameras.push_back(static_cast<Camera*>(rc));
                break;
            case RenderComponent::Kind::Light:
                m_lights.push_back(static_cast<const Light*>(rc));
                break;
            case RenderComponent::Kind::Mesh:
                m_renderers.push_back(static_cast<const MeshRenderer*>(rc));
                break;
            case RenderComponent::Kind::Trail:
                m_trails.push_back(static_cast<const TrailRenderer*>(rc));
                break;
            case RenderComponent::Kind::Particles:
                m_particles.push_back(static_cast<const ParticleEffect*>(rc));
                break;
            case RenderComponent::Kind::Text:
                m_texts.push_back(static_cast<const TextMesh*>(rc));
                break;
        }
    }
    // Parents come before their children and siblings in order. SetUpView and SetUpLight take the
    // first match, so this order decides between equal candidates.
    for (const auto& child : object.Children())
        Walk(*child);
}

void DrawListBuilder::Build(Engine& engine, Vec2 framebufferSize, const UIDrawList* ui, FrameDrawLists& out) {
    // The new number makes the frame stamps in the batches stale, so that CollectMeshes starts
    // their counts again without visiting them all.
    ++m_frame;
    m_now = engine.GetTime().time;
    out.Clear();
    out.framebufferSize = framebufferSize;
    m_cameras.clear();
    m_lights.clear();
    m_renderers.clear();
    m_trails.clear();
    m_particles.clear();
    m_texts.clear();
    m_singles.clear();

    const MaterialLibrary* library = engine.GetService<MaterialLibrary>();
    // Looked up each frame, so a library registered after the builder was made is still picked up.
    m_defaultMaterial = library ? library->Default().get() : m_fallbackMaterial.get();

    engine.LoadedScenes(m_scenes);
    // Added last, so a camera or light in a loaded scene is found before one in the persistent
    // scene.
    m_scenes.push_back(&engine.PersistentScene());
    for (const Scene* scene : m_scenes)
        for (const auto& root : scene->Roots())
            Walk(*root);

    // The view comes first because SetUpLight fits the shadows to it and reads m_mainCamera.
    SetUpView(framebufferSize, out);
    SetUpLight(out);
    if (out.view.valid) {
        CollectMeshes(out);
        EmitBatches(out);
        BuildText(out);
        BuildTrails(out);
        BuildParticles(out);
    }
    if (ui) BuildUI(*ui, out);
    CountDrawCalls(out);
}

// View and light ---------------------------------------------------------------------------------

void DrawListBuilder::SetUpView(Vec2 size, FrameDrawLists& out) {
    m_mainCamera = nullptr;
    Camera* tagged = nullptr;
    Camera* flagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : m_cameras) {
        // Each camera found gets the size, not just the chosen one, so that screen-to-world
        // conversions on the others agree with the framebuffer too.
        c->SetPixelSize(size);
        if (!flagged && c->MainFlag()) flagged = c;
        if (!tagged && c->GetGameObject().CompareTag("MainCamera")) tagged = c;
        // The last resort leaves out the UI camera: a scene with nothing else has no view, and
        // only the UI is drawn.
        if (!any && !c->IsUICamera()) any = c;
    }
    // The flag beats the tag and the tag beats mere presence, wherever they stand in the walk:
    // with an untagged camera first and a flagged one third, the third is used.
    const Camera* cam = flagged ? flagged : (tagged ? tagged : any);
    m_mainCamera = cam;
    ViewData& v = out.view;
    // Clear has left valid false, so Build skips the world lists and the old view planes are not
    // read.
    if (!cam) return;
    const Transform& t = cam->GetTransform();
    v.valid = true;
    v.view = cam->ViewMatrix();
    v.projection = cam->ProjectionMatrix(size.y > 0.0f ? size.x / size.y : 1.0f);
    v.viewProjection = v.projection * v.view;
    v.position = t.Position();
    v.rotation = t.Rotation();
    v.forward = v.rotation * math::kForward;
    v.right = v.rotation * math::kRight;
    v.up = v.rotation * math::kUp;
    v.clearColor = cam->ClearColor();
    v.clearFlags = cam->GetClearFlags();
    ExtractPlanes(v.viewProjection, m_viewPlanes);
}

void DrawListBuilder::SetUpLight(FrameDrawLists& out) {
    // Reset before the early returns, so that CollectMeshes does not test casters against an
    // earlier frame's shadow box.
    m_haveShadowPlanes = false;
    LightData& l = out.light;
    if (m_lights.empty()) return;
    // Only the first light of the walk lights the frame. With no light at all, the defaults that
    // Clear put into LightData stand.
    const Light& light = *m_lights.front();
    l.valid = true;
    l.direction = light.Direction();
    l.color = Vec3(light.Color()) * light.Intensity();
    l.ambient = Vec3(light.Ambient());
    // Without a view there is nothing to fit the shadow box around, so shadows are off whatever
    // the light asks.
    l.shadows = light.Shadows() && out.view.valid && m_mainCamera;
    l.shadowStrength = light.ShadowStrength();
    l.shadowBias = light.ShadowBias();
    if (!l.shadows) return;

    // A sphere around the part of the view that gets shadows, seen by an orthographic light
    // camera. A sphere keeps the shadow box the same size as the camera turns.
    const Camera& cam = *m_mainCamera;
    // Shadows need not reach beyond what the camera can show.
    const float distance = std::min(light.ShadowDistance(), cam.Far());
    Vec3 center;
    float radius;
    if (cam.Orthographic()) {
        // Centred halfway along the shadowed depth, with the whole depth as the radius: a distance
        // of 40 puts the centre 20 ahead and makes the radius 40.
        center = out.view.position + out.view.forward * (distance * 0.5f);
        radius = distance;
    } else {
        // Tangents of half the vertical and horizontal view angles. Multiplied by a depth they
        // give the half height and half width of the view there.
        const float tanY = std::tan(glm::radians(cam.Fov()) * 0.5f);
        const float tanX =
            tanY * (out.framebufferSize.y > 0 ? out.framebufferSize.x / out.framebufferSize.y : 1.0f);
        const float n = cam.Near();
        const float f = distance;
        // The centre on the view axis that is equally far from the near and far corners.
        const float k2 = tanX * tanX + tanY * tanY;
        // Setting (f - z)^2 + f^2 * k2 equal to (n - z)^2 + n^2 * k2 and solving for z gives this.
        float z = 0.5f * (n + f) * (1.0f + k2);
        // In a wide view that point lies past the far end, and the centre is held there. With both
        // tangents 1, n = 1 and f = 10, k2 is 2 and z comes to 16.5, so it becomes 10; the far
        // corner is then about 14.1 away, the near one about 9.1, and the radius is 14.1.
        z = std::min(z, f);
        // Corners as distance from the view axis and distance along it from the centre; by
        // symmetry one corner stands for its four.
        const Vec2 farCorner(f * std::sqrt(k2), f - z);
        const Vec2 nearCorner(n * std::sqrt(k2), n - z);
        radius = std::max(glm::length(farCorner), glm::length(nearCorner));
        center = out.view.position + out.view.forward * z;
    }
    // A light pointing almost straight up or down is nearly parallel to the up axis, which then
    // cannot fix the roll, so the forward axis takes its place.
    const Quat lightRotation =
        math::LookRotation(l.direction, std::abs(l.direction.y) > 0.99f ? math::kForward : math::kUp);
    // Placed at the world's origin and not at the sphere, so that the texel grid used for snapping
    // stays put while the camera moves.
    const Mat4 lightView0 = kMirrorZ * glm::inverse(math::Compose(Vec3(0.0f), lightRotation, Vec3(1.0f)));
    // Snap the centre to whole shadow texels in the light's plane.
    Vec3 lc = Vec3(lightView0 * Vec4(center, 1.0f));
    // The box is two radii wide. With a radius of 50 and a map of 2048 a texel is about 0.0488
    // units, and a centre at x = 10 snaps down to 204 texels, about 9.96. Without the snap shadow
    // edges would crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(std::max(m_shadowMapSize, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // Casters up to this far behind the box (toward the light) still throw shadows into it.
    const float backDistance = radius + 50.0f;
    // The light looks down -Z, so -lc.z is the depth of the centre. The near plane may come out
    // negative, which an orthographic projection allows.
    const Mat4 lightProjection = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                            -lc.z - backDistance, -lc.z + radius);
    l.shadowViewProjection = lightProjection * lightView0;
    l.shadowTexel = texel;
    // These planes come from the extended box, so CollectMeshes also keeps casters that stand
    // between the light and the sphere.
    ExtractPlanes(l.shadowViewProjection, m_shadowPlanes);
    m_haveShadowPlanes = true;
}

// Meshes -----------------------------------------------------------------------------------------

uint32_t DrawListBuilder::MeshIndexOf(const MeshRenderer& r) {
    // The slot lives on the renderer and remembers its mesh index, so the description is looked up
    // only the first time this builder meets it. As the shortcut does not compare descriptions,
    // the slot must lose its owner when a renderer's mesh changes.
    MeshRenderer::MeshSlot& slot = r.Slot();
    if (slot.owner == this) return slot.index;
    const MeshDesc& desc = r.Mesh();
    auto it = m_meshIndex.find(desc);
    uint32_t index;
    if (it == m_meshIndex.end()) {
        // Equal descriptions share one mesh, built once. The index is its place in m_meshes, which
        // must keep its order because slots, batch keys and MeshBatch::mesh all hold such indices.
        index = static_cast<uint32_t>(m_meshes.size());
        m_meshes.push_back(BuildMesh(desc));
        m_meshIndex.emplace(desc, index);
    } else {
        index = it->second;
    }
    slot.owner = this;
    slot.index = index;
    slot.batchKey = ~0ull;  // a batch of another builder means nothing here
    return index;
}

void DrawListBuilder::CollectMeshes(FrameDrawLists& out) {
    // Only batches active last frame can have matrices in them, so only those are emptied.
    // Clearing keeps their storage.
    for (uint32_t b : m_activeBatches) {
        m_batches[b].visible.clear();
        m_batches[b].casters.clear();
    }
    m_activeBatches.clear();

    // All bits set stands for no key yet; a real key would need an enormous mesh index to reach
    // it.
    uint64_t lastKey = ~0ull;
    uint32_t lastBatch = 0;
    const Mat4& view = out.view.view;
    for (const MeshRenderer* r : m_renderers) {
        const uint32_t mesh = MeshIndexOf(*r);
        const MeshData& data = m_meshes[mesh];
        const Material* material = r->GetMaterial() ? r->GetMaterial().get() : m_defaultMaterial;
        Mat4 spun;
        // A renderer with a drawn spin gets its matrix from the frame's time; the rest use their
        // transform as it stands.
        if (r->HasDrawnSpin()) spun = r->DrawnMatrix(m_now);
        const Mat4& m = r->HasDrawnSpin() ? spun : r->GetTransform().LocalToWorld();
        const float* f = glm::value_ptr(m);
        const float bx = data.boundsCenter.x, by = data.boundsCenter.y, bz = data.boundsCenter.z;
        // The centre of the mesh's bounds taken into the world, written out by hand from GLM's
        // column order, where f[12] to f[14] are the translation.
        const float cx = f[0] * bx + f[4] * by + f[8] * bz + f[12];
        const float cy = f[1] * bx + f[5] * by + f[9] * bz + f[13];
        const float cz = f[2] * bx + f[6] * by + f[10] * bz + f[14];
        // The largest axis scale is applied to the whole sphere, so an unevenly stretched mesh is
        // not culled too early.
        const float radius = data.boundsRadius * MaxScale(f);
        const bool visible = SphereInside(m_viewPlanes, cx, cy, cz, radius);
        // Tested apart from visibility, since an object outside the view can still throw a shadow
        // into it. Transparent materials cast none.
        const bool caster = m_haveShadowPlanes && r->CastShadows() && !material->Transparent() &&
                            SphereInside(m_shadowPlanes, cx, cy, cz, radius);
        // A property block holds values for one renderer, and transparent draws must be sorted one
        // by one, so neither can join a shared batch.
        if (r->HasPropertyBlock() || material->Transparent()) {
            if (!visible && !caster) continue;
            // Eye space looks down -Z, so the negated z grows with distance. It is measured at the
            // centre of the bounds, not at the object's origin.
            const float depth = -(view * Vec4(cx, cy, cz, 1.0f)).z;
            m_singles.push_back(Single{mesh, material, r->HasPropertyBlock() ? &r->Block() : nullptr,
                                       r->ReceiveShadows(), visible, caster, material->Transparent(), depth,
                                       m});
            continue;
        }
        // One number for everything that must agree within a batch: the shadow flag in bit 0, the
        // material id from bit 1, the mesh from bit 33. Mesh 2, material 5 with shadows received
        // gives 2 * 2^33 + 10 + 1. The parts stay apart as long as the id fits in 32 bits.
        const uint64_t key = (static_cast<uint64_t>(mesh) << 33) |
                             (static_cast<uint64_t>(material->Id()) << 1) | (r->ReceiveShadows() ? 1u : 0u);
        MeshRenderer::MeshSlot& slot = r->Slot();
        // Cheapest test first: the batch this renderer had last time, then the batch of the
        // renderer just before it, and only then the map. A changed material or shadow flag
        // changes the key, so a stale slot does not match.
        if (key == slot.batchKey) {
            lastBatch = slot.batch;
        } else if (key != lastKey) {
            auto it = m_batchIndex.find(key);
            if (it == m_batchIndex.end()) {
                lastBatch = static_cast<uint32_t>(m_batches.size());
                m_batches.emplace_back();
                m_batchIndex.emplace(key, lastBatch);
            } else {
                lastBatch = it->second;
            }
        }
        lastKey = key;
        slot.batchKey = key;
        slot.batch = lastBatch;
        // Taken only now, because adding a batch above can move the others in memory.
        Batch& batch = m_batches[lastBatch];
        // Every renderer of the batch counts, seen or not: its lists get room for all of them at
        // the end of the frame, so a view that turns to show more of them never grows a list.
        if (batch.countedFrame != m_frame) {
            batch.countedFrame = m_frame;
            batch.members = 0;
            m_countedBatches.push_back(lastBatch);
        }
        ++batch.members;
        if (!visible && !caster) continue;
        // The first renderer seen in a frame refreshes the batch's shared fields and lists it as
        // active, once. A batch whose renderers are all culled stays out and costs no draw.
        if (batch.lastFrame != m_frame) {
            batch.lastFrame = m_frame;
            batch.mesh = mesh;
            batch.material = material;
            batch.receiveShadows = r->ReceiveShadows();
            m_activeBatches.push_back(lastBatch);
        }
        // One matrix may go into both lists, as the main view and the shadow map draw different
        // sets.
        if (visible) batch.visible.push_back(m);
        if (caster) batch.casters.push_back(m);
    }
    // Room for what the renderers of the scene could ever ask of the lists: it grows only when
    // the scene gets more renderers than it had, never as the view moves.
    for (uint32_t b : m_countedBatches) {
        Batch& batch = m_batches[b];
        batch.visible.reserve(batch.members);
        batch.casters.reserve(batch.members);
    }
    m_countedBatches.clear();
    m_activeBatches.reserve(m_batches.size());
    m_singles.reserve(m_renderers.size());
    // Twice the renderers, because each can appear once as visible and once as caster.
    out.instances.reserve(2 * m_renderers.size());
    // At most one draw for each shared batch and one for each renderer drawn alone.
    out.opaque.reserve(m_batches.size() + m_renderers.size());
    out.transparent.reserve(m_renderers.size());
}

void DrawListBuilder::EmitBatches(FrameDrawLists& out) {
    auto& inst = out.instances;
    for (uint32_t b : m_activeBatches) {
        const Batch& batch = m_batches[b];
        MeshBatch mb;
        mb.mesh = batch.mesh;
        mb.material = batch.material;
        mb.receiveShadows = batch.receiveShadows;
        // Each batch owns two neighbouring runs, visible first and casters after. If 10 matrices
        // are already there, 3 visible and 2 casters give firstInstance 10 with count 3 and
        // firstCaster 13 with count 2.
        mb.firstInstance = static_cast<uint32_t>(inst.size());
        mb.instanceCount = static_cast<uint32_t>(batch.visible.size());
        inst.insert(inst.end(), batch.visible.begin(), batch.visible.end());
        mb.firstCaster = static_cast<uint32_t>(inst.size());
        mb.casterCount = static_cast<uint32_t>(batch.casters.size());
        inst.insert(inst.end(), batch.casters.begin(), batch.casters.end());
        out.opaque.push_back(mb);
    }
    for (const Single& s : m_singles) {
        MeshBatch mb;
        mb.mesh = s.mesh;
        mb.material = s.material;
        mb.block = s.block;
        mb.receiveShadows = s.receiveShadows;
        // One matrix serves both passes here, so both ranges start at it and the counts of 0 or 1
        // say which passes draw it.
        mb.firstInstance = mb.firstCaster = static_cast<uint32_t>(inst.size());
        mb.instanceCount = s.visible ? 1 : 0;
        mb.casterCount = s.caster ? 1 : 0;
        mb.viewDepth = s.depth;
        inst.push_back(s.matrix);
        (s.transparent ? out.transparent : out.opaque).push_back(mb);
    }
    // Blending needs what lies behind to be drawn first: depths 5, 20 and 12 come out as 20, 12,
    // 5. The order of equal depths is not fixed.
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const MeshBatch& a, const MeshBatch& b) { return a.viewDepth > b.viewDepth; });
    // Counts stored matrices, so a renderer of a shared batch that is both seen and casting counts
    // twice.
    out.instanceTotal = static_cast<uint32_t>(inst.size());
}

// Text, trails, particles ------------------------------------------------------------------------

void DrawListBuilder::BuildText(FrameDrawLists& out) {
    const Mat4 cameraRotation = glm::mat4_cast(out.view.rotation);
    for (const TextMesh* t : m_texts) {
        const std::vector<GlyphQuad>& glyphs = t->Glyphs(m_font);
        if (glyphs.empty()) continue;
        const Transform& tr = t->GetTransform();
        Mat4 m;
        if (t->Billboard()) {
            // A billboard keeps its position and scale but takes the camera's rotation in place of
            // its own, so it lies parallel to the screen.
            m = glm::translate(Mat4(1.0f), tr.Position()) * cameraRotation *
                glm::scale(Mat4(1.0f), tr.LossyScale());
        } else {
            m = tr.LocalToWorld();
        }
        const Vec3 origin(m[3]);
        // The radius is a rough estimate from the length of the text: size 1 with 10 characters
        // gives 0.5 + 6 = 6.5, before scaling. The glyphs themselves are not measured.
        if (!SphereInside(m_viewPlanes, origin,
                          MaxScale(m) * (t->Size() * 0.5f + t->Size() * 0.6f * t->Text().size())))
            continue;
        // The columns carry rotation and scale, so a glyph corner in the text's plane needs just
        // these two axes and the origin.
        const Vec3 ax(m[0]), ay(m[1]);
        const Vec4& color = t->Color();
        for (const GlyphQuad& g : glyphs) {
            const Vec3 a = origin + ax * g.min.x + ay * g.min.y;
            const Vec3 b = origin + ax * g.max.x + ay * g.min.y;
            const Vec3 c = origin + ax * g.max.x + ay * g.max.y;
            const Vec3 d = origin + ax * g.min.x + ay * g.max.y;
            PushQuad(out.text, a, b, c, d, g.uvMin, g.uvMax, color, color);
        }
    }
}

void DrawListBuilder::BuildTrails(FrameDrawLists& out) {
    const Vec3 eye = out.view.position;
    for (const TrailRenderer* t : m_trails) {
        const size_t count = t->PointCount();
        // The floor keeps the age calculation from dividing by zero when the trail's time is 0.
        const float life = std::max(t->Time(), 1e-4f);
        const double now = t->Now();
        // The samples, then the live head at the object while it emits.
        const Vec3 head = t->GetTransform().Position();
        const bool withHead = t->Emitting();
        const size_t n = count + (withHead ? 1 : 0);
        // A ribbon needs two points, and this also keeps n - 1 above zero in the division for u.
        if (n < 2) continue;
        // Index count, one past the samples, means the head, so the loop below treats stored and
        // live points alike.
        auto pointAt = [&](size_t i) { return i < count ? t->PointAt(i).position : head; };
        auto ageAt = [&](size_t i) {
            // Age runs from 0 when new to 1 at the end of its life: a sample 0.5 s old in a trail
            // of 2 s gives 0.25. The head has age 0.
            return i < count ? std::clamp(static_cast<float>((now - t->PointAt(i).time) / life), 0.0f, 1.0f)
                             : 0.0f;
        };
        std::vector<DynamicVertex>& dst = t->Additive() ? out.trailsAdd : out.trails;
        Vec3 prevL(0.0f), prevR(0.0f);
        Vec4 prevColor(0.0f);
        float prevU = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const Vec3 p = pointAt(i);
            // The direction from the previous point to the next one; at both ends the missing
            // neighbour is replaced by the point itself.
            const Vec3 tangent = pointAt(std::min(i + 1, n - 1)) - pointAt(i == 0 ? 0 : i - 1);
            // Perpendicular to both the trail and the line of sight, which turns the ribbon's flat
            // side to the camera at each point.
            Vec3 side = glm::cross(tangent, p - eye);
            const float len = glm::length(side);
            // The cross product vanishes when points coincide or the trail runs straight at the
            // eye; the camera's up then serves as the side.
            side = len > 1e-8f ? side / len : out.view.up;
            const float age = ageAt(i);
            // With a start width of 0.4, an end width of 0 and age 0.25 the ribbon is 0.3 wide
            // here, so half is 0.15.
            const float half = 0.5f * math::Lerp(t->StartWidth(), t->EndWidth(), age);
            const Vec4 color = glm::mix(t->StartColor(), t->EndColor(), age);
            const Vec3 l = p - side * half, r = p + side * half;
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            // The first point only sets the left and right edge; each later one closes a quad with
            // the edge before it. Four points make three quads, 18 vertices.
            if (i > 0) {
                // uv.x runs along the ribbon, uv.y across it (the shader softens the edges).
                const DynamicVertex a{prevL, Vec2(prevU, 0.0f), prevColor};
                const DynamicVertex b{l, Vec2(u, 0.0f), color};
                const DynamicVertex c{r, Vec2(u, 1.0f), color};
                const DynamicVertex d{prevR, Vec2(prevU, 1.0f), prevColor};
                dst.push_back(a), dst.push_back(b), dst.push_back(c);
                dst.push_back(a), dst.push_back(c), dst.push_back(d);
            }
            prevL = l, prevR = r, prevColor = color, prevU = u;
        }
    }
}

void DrawListBuilder::BuildParticles(FrameDrawLists& out) {
    // Room for every particle the drawn effects can hold, so that a burst that outgrows the last
    // one does not grow the lists in the middle of play.
    size_t most[2] = {0, 0};
    for (const ParticleEffect* e : m_particles)
        most[e->Additive() ? 1 : 0] += kVerticesPerQuad * e->MaxParticles();
    // Alpha-blended and additive effects go into separate lists, each with its own bound. The
    // lists were cleared, so the bound covers the whole frame.
    out.particles.reserve(most[0]);
    out.particlesAdd.reserve(most[1]);
    // Halved because SizeAt gives the full width: a particle of size 2 reaches 1 unit each way
    // from its position. Using the camera's axes makes the quads face the screen.
    const Vec3 right = out.view.right * 0.5f;
    const Vec3 up = out.view.up * 0.5f;
    for (const ParticleEffect* e : m_particles) {
        std::vector<DynamicVertex>& dst = e->Additive() ? out.particlesAdd : out.particles;
        for (size_t i = 0; i < e->AliveCount(); ++i) {
            const ParticleEffect::Particle& p = e->At(i);
            const float s = e->SizeAt(p);
            // A particle that has shrunk to nothing would only add triangles without area.
            if (s <= 0.0f) continue;
            const Vec4 color = e->ColorAt(p);
            const Vec3 r = right * s, u = up * s;
            PushQuad(dst, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
                     Vec2(0.0f), Vec2(1.0f), color, color);
        }
    }
}

// Screen-space UI --------------------------------------------------------------------------------

void DrawListBuilder::BuildUI(const UIDrawList& ui, FrameDrawLists& out) {
    auto quads = ui.Quads();
    auto texts = ui.Texts();
    // Only the batch opened last can be joined, which keeps the items in their drawing order.
    // Images A, B, A with equal clips therefore make three batches.
    UIBatch* batch = nullptr;
    auto batchFor = [&](const std::string* texture, bool hasClip, const UIRect& clip) -> UIBatch& {
        const Vec4 c = hasClip ? Vec4(clip.min, clip.max) : Vec4(0.0f);
        // Textures are compared by name and not by pointer, so two quads that each hold their own
        // copy of a name still share a batch.
        const bool same = batch && batch->hasClip == hasClip && (!hasClip || batch->clip == c) &&
                          ((batch->texture == nullptr && texture == nullptr) ||
                           (batch->texture && texture && *batch->texture == *texture));
        if (!same) {
            // The batch keeps a pointer to the quad's texture name, so that string must outlive
            // the use of the lists.
            out.uiBatches.push_back(
                UIBatch{static_cast<uint32_t>(out.ui.size()), 0, texture, false, hasClip, c});
            // Fetched again after each addition, since a growing vector may move its elements.
            batch = &out.uiBatches.back();
        }
        return *batch;
    };
    auto push = [&](UIBatch& b, const Vec2& mn, const Vec2& mx, const Vec2& uvMin, const Vec2& uvMax,
                    const Vec4& color, const Vec2& center, const Vec2& half, const Vec4& params) {
        const UIVertex v[4] = {
            {mn, uvMin, color, mn - center, half, params},
            {Vec2(mx.x, mn.y), Vec2(uvMax.x, uvMin.y), color, Vec2(mx.x, mn.y) - center, half, params},
            {mx, uvMax, color, mx - center, half, params},
            {Vec2(mn.x, mx.y), Vec2(uvMin.x, uvMax.y), color, Vec2(mn.x, mx.y) - center, half, params},
        };
        out.ui.push_back(v[0]), out.ui.push_back(v[1]), out.ui.push_back(v[2]);
        out.ui.push_back(v[0]), out.ui.push_back(v[2]), out.ui.push_back(v[3]);
        // Must keep step with the six vertices pushed above: a batch is the run of vertexCount
        // vertices from firstVertex.
        b.vertexCount += 6;
    };

    for (const UIDrawItem& item : ui.Items()) {
        if (item.kind == UIDrawItem::Kind::Quad) {
            if (item.index >= quads.size()) continue;
            const UIQuad& q = quads[item.index];
            if (q.colour.w <= 0.0f) continue;
            const float fill = std::clamp(q.fillAmount, 0.0f, 1.0f);
            // An amount of 0 hides the quad only when a fill method uses it; a quad without one is
            // drawn whatever its amount.
            if (q.fillMethod != UIFillMethod::None && fill <= 0.0f) continue;
            const std::string* texture = q.texture.empty() ? nullptr : &q.texture;
            UIBatch& b = batchFor(texture, q.hasClip, q.clip);
            const Vec2 half = q.rect.Size() * 0.5f;
            const float shape =
                q.shape == UIShape::Rounded ? 1.0f : (q.shape == UIShape::Circle ? 2.0f : 0.0f);
            // A corner can not be rounder than half the shorter side: a 100x20 rect with radius 30
            // gets 10.
            const float radius = std::min(q.cornerRadius, std::min(half.x, half.y));
            const Vec4 params(radius, shape, static_cast<float>(q.fillMethod), fill);
            // Images are uploaded bottom row first, so v runs up like the rect's y.
            push(b, q.rect.min, q.rect.max, Vec2(0.0f), Vec2(1.0f), q.colour, q.rect.Center(), half, params);
        } else {
            if (item.index >= texts.size()) continue;
            const UIText& t = texts[item.index];
            if (t.colour.w <= 0.0f || t.text.empty()) continue;
            const TextAlign align = t.hAlign == UIHAlign::Left    ? TextAlign::Left
                                    : t.hAlign == UIHAlign::Right ? TextAlign::Right
                                                                  : TextAlign::Center;
            const TextVAlign valign = t.vAlign == UIVAlign::Top      ? TextVAlign::Top
                                      : t.vAlign == UIVAlign::Bottom ? TextVAlign::Bottom
                                                                     : TextVAlign::Middle;
            // The point of the rect that Layout aligns the glyphs to. The UI's y runs up, so the
            // top edge is max.y.
            Vec2 origin;
            origin.x = align == TextAlign::Left
                           ? t.rect.min.x
                           : (align == TextAlign::Right ? t.rect.max.x : t.rect.Center().x);
            origin.y = valign == TextVAlign::Top
                           ? t.rect.max.y
                           : (valign == TextVAlign::Bottom ? t.rect.min.y : t.rect.Center().y);
            // Scratch storage shared by the UI texts and emptied before each layout.
            m_glyphs.clear();
            m_font.Layout(t.text, t.fontSize, t.bold, align, valign, m_glyphs);
            if (m_glyphs.empty()) continue;
            // Text samples the atlas on its own unit, so it joins whatever batch is open.
            UIBatch& b = batch && batch->hasClip == t.hasClip &&
                                 (!t.hasClip || batch->clip == Vec4(t.clip.min, t.clip.max))
                             ? *batch
                             : batchFor(nullptr, t.hasClip, t.clip);
            // Screen pixels per atlas texel, for the edge's anti-aliasing width.
            const Vec4 params(t.fontSize, 3.0f, 0.0f, 1.0f);
            // A flat quad, a text and another flat quad with equal clips make one batch. After an
            // image the text joins the image's batch, and a flat quad that follows opens a new
            // one.
            for (const GlyphQuad& g : m_glyphs) {
                const Vec2 mn = origin + g.min, mx = origin + g.max;
                push(b, mn, mx, g.uvMin, g.uvMax, t.colour, (mn + mx) * 0.5f, (mx - mn) * 0.5f, params);
            }
        }
    }
    // Drop batches that ended up empty (every item in them was skipped).
    out.uiBatches.erase(std::remove_if(out.uiBatches.begin(), out.uiBatches.end(),
                                       [](const UIBatch& b) { return b.vertexCount == 0; }),
                        out.uiBatches.end());
}

// Works the number out from the lists alone, so it has to follow what is submitted for them. An
// opaque batch costs one call in the main view and another in the shadow map when shadows are on;
// transparent ones have no shadow call.
void DrawListBuilder::CountDrawCalls(FrameDrawLists& out) const {
    uint32_t calls = 0;
    for (const MeshBatch& b : out.opaque) {
        if (b.instanceCount > 0) ++calls;
        if (out.light.shadows && b.casterCount > 0) ++calls;
    }
    for (const MeshBatch& b : out.transparent)
        if (b.instanceCount > 0) ++calls;
    // Each of these lists counts as a single call however many texts, trails or effects it holds.
    calls += out.text.empty() ? 0 : 1;
    calls += out.trails.empty() ? 0 : 1;
    calls += out.trailsAdd.empty() ? 0 : 1;
    calls += out.particles.empty() ? 0 : 1;
    calls += out.particlesAdd.empty() ? 0 : 1;
    calls += static_cast<uint32_t>(out.uiBatches.size());
    out.drawCalls = calls;
}

}  // namespace engine
