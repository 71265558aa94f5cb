/*
 * Drives one current procedure out of an owned list: added ones are initialised at once, a change
 * leaves the old before entering the new, and shutdown leaves, then destroys them all.
 */
#include "framework/procedure/ProcedureService.h"

#include "engine/core/Log.h"

namespace framework {

namespace {
const engine::Logger s_log{"Procedure"};
}

ProcedureService::~ProcedureService() {
    Shutdown();
}

void ProcedureService::Add(std::unique_ptr<ProcedureBase> procedure) {
    ProcedureBase* raw = procedure.get();
    m_procedures.push_back(std::move(procedure));
    // Runs after the procedure is stored, so Get can already find it from inside OnInit.
    raw->OnInit(*this);
}

void ProcedureService::Change(ProcedureBase* next) {
    if (!next) {
        s_log.Error("Can not change to a procedure that was never added.");
        return;
    }
    if (m_current) m_current->OnLeave(*this, false);
    m_current = next;
    m_time = 0.0f;
    s_log.Info("Enter procedure '{}'.", next->Name());
    next->OnEnter(*this);
}

void ProcedureService::Update(float elapseSeconds, float realElapseSeconds) {
    if (!m_current) return;
    m_time += elapseSeconds;
    m_current->OnUpdate(*this, elapseSeconds, realElapseSeconds);
}

void ProcedureService::Shutdown() {
    if (m_current) m_current->OnLeave(*this, true);
    // With no current procedure and an empty list, a second Shutdown, such as the destructor's,
    // does nothing.
    m_current = nullptr;
    for (auto& p : m_procedures)
        p->OnDestroy(*this);
    m_procedures.clear();
}

}  // namespace framework
