// Walks over Bullet's bounding-volume trees for the world's own queries. Bullet's walk pushes every
// node through a growable array and reaches each leaf through a virtual call; the trigger pass
// walks three trees for every collider that moved, every step, so this one keeps its stack in
// place and inlines the visit. It visits the same leaves in the same order as Bullet's walk; the
// world puts what it finds in slot order before anything depends on the order.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

// The collider slot a leaf stands for: the world puts the slot's index in the leaf's data.
inline int SlotOf(const btDbvtNode* leaf) {
    return static_cast<int>(reinterpret_cast<intptr_t>(leaf->data));
}

// A node stack that keeps its room between walks.
class TreeStack {
public:
    TreeStack() { m_nodes.resize(64); }

    // Calls visit(leaf index) for every leaf of `tree` whose bounds overlap `volume`.
    template <typename Visit>
    void Overlaps(const btDbvt& tree, const btDbvtVolume& volume, Visit&& visit) {
        Walk(tree, volume, [&](const btDbvtNode* leaf) { visit(SlotOf(leaf)); });
    }

    // Appends to `out` every leaf of `tree` whose bounds overlap `volume`, in the order Overlaps
    // visits them.
    void Leaves(const btDbvt& tree, const btDbvtVolume& volume, std::vector<const btDbvtNode*>& out) {
        Walk(tree, volume, [&](const btDbvtNode* leaf) { out.push_back(leaf); });
    }

private:
    template <typename OnLeaf>
    void Walk(const btDbvt& tree, const btDbvtVolume& volume, OnLeaf&& onLeaf) {
        if (!tree.m_root) return;
        size_t size = 0;
        m_nodes[size++] = tree.m_root;
        do {
            const btDbvtNode* n = m_nodes[--size];
            if (!Intersect(n->volume, volume)) continue;
            if (n->isinternal()) {
                if (size + 2 > m_nodes.size()) m_nodes.resize(2 * m_nodes.size());
                m_nodes[size++] = n->childs[0];
                m_nodes[size++] = n->childs[1];
            } else {
                onLeaf(n);
            }
        } while (size > 0);
    }

    std::vector<const btDbvtNode*> m_nodes;
};

}  // namespace engine::physics
