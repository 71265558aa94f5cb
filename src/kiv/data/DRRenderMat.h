// The material set a racer body wears (table RenderMat; row id = the body's entity type id).
#pragma once

#include "framework/datatable/DataRow.h"

namespace KivSpace {

class DRRenderMat final : public framework::DataRow<DRRenderMat> {
public:
    // A MatType value (100 x N for type1..type16).
    int MatType() const { return m_MatType; }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(framework::FieldName{"MatType"}, self.m_MatType);
    }

private:
    int32_t m_MatType = 0;
};

}  // namespace KivSpace
