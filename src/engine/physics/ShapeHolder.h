// The Bullet shape of one collider together with the mesh data it points into. Built by the
// collider (it knows its fields), owned by the physics world (it knows when the shape is in use).
#pragma once

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>
#include <vector>

namespace engine::physics {

struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    // Triangle meshes only: Bullet reads the triangles in place, so they live here too.
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<float> vertices;
    std::vector<int> indices;

    void Reset() {
        shape.reset();
        meshInterface.reset();
        vertices.clear();
        indices.clear();
    }
};

}  // namespace engine::physics
