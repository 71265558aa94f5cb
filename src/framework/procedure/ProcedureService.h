// Holds the application's procedures and runs the current one. A change asked for during an
// update takes effect at once (leave, then enter), as the procedures expect.
#pragma once

#include "framework/procedure/ProcedureBase.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace framework {

class ProcedureService {
public:
    ProcedureService() = default;
    ~ProcedureService();
    ProcedureService(const ProcedureService&) = delete;
    ProcedureService& operator=(const ProcedureService&) = delete;

    void Add(std::unique_ptr<ProcedureBase> procedure);
    template <typename T>
    T* Get() const {
        for (const auto& p : m_procedures)
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        return nullptr;
    }
    template <typename T>
    void Start() {
        Change(Get<T>());
    }
    template <typename T>
    void ChangeProcedure() {
        Change(Get<T>());
    }
    ProcedureBase* Current() const { return m_current; }
    // Seconds since the current procedure was entered.
    float CurrentTime() const { return m_time; }

    void Update(float elapseSeconds, float realElapseSeconds);
    void Shutdown();

private:
    void Change(ProcedureBase* next);

    std::vector<std::unique_ptr<ProcedureBase>> m_procedures;
    ProcedureBase* m_current = nullptr;
    float m_time = 0.0f;
    bool m_initialised = false;
};

}  // namespace framework
