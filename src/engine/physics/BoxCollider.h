// A box collider. Fields: "size": [x, y, z] (default [1, 1, 1]), plus the common collider fields.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Kind ShapeKind() const override { return Kind::kBox; }
    const Vec3& Size() const { return m_size; }
    void SetSize(const Vec3& size);

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void Read(const Fields& fields) override;
    void BuildShape(const Vec3& scale, physics::ShapeHolder& out) const override;
    bool ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const override;

private:
    Vec3 m_size{1.0f};
};

}  // namespace engine
