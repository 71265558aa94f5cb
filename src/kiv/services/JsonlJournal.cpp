#include "kiv/services/JsonlJournal.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Services"};
}

void JsonlJournal::Write(const nlohmann::json& line) {
    if (m_file.empty() || m_failed) return;
    if (!m_out.is_open()) {
        m_out.open(m_file, std::ios::app);
        if (!m_out) {
            s_log.Error("Can not open '{}' for writing; its records are dropped.", m_file.string());
            m_failed = true;
            return;
        }
    }
    m_out << line.dump() << '\n';
    m_out.flush();
}

}  // namespace KivSpace
