/*
 * Fills the caller's factory with one name and type pair per render component. The concrete
 * component headers are needed here for the template arguments, while callers get by with a
 * forward-declared factory.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentFactory& factory) {
    factory.Register<Camera>("Camera");
    factory.Register<Light>("Light");
    factory.Register<MeshRenderer>("MeshRenderer");
    factory.Register<TrailRenderer>("TrailRenderer");
    factory.Register<ParticleEffect>("ParticleEffect");
    factory.Register<TextMesh>("TextMesh");
}

}  // namespace engine
