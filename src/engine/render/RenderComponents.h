// Registers the render components with a component factory, under their class names:
// "Camera", "Light", "MeshRenderer", "TrailRenderer", "ParticleEffect" and "TextMesh".
#pragma once

namespace engine {

class ComponentFactory;

void RegisterRenderComponents(ComponentFactory& factory);

}  // namespace engine
