// One procedure of the application's flow (launch, preload, main ...). The procedure service
// runs exactly one at a time and changes between them on request.
#pragma once

#include <string>

namespace framework {

class ProcedureService;

class ProcedureBase {
public:
    virtual ~ProcedureBase() = default;
    virtual const char* Name() const = 0;

    virtual void OnInit(ProcedureService& /*owner*/) {}
    virtual void OnEnter(ProcedureService& /*owner*/) {}
    virtual void OnUpdate(ProcedureService& /*owner*/, float /*elapseSeconds*/, float /*realElapseSeconds*/) {
    }
    virtual void OnLeave(ProcedureService& /*owner*/, bool /*isShutdown*/) {}
    virtual void OnDestroy(ProcedureService& /*owner*/) {}
};

}  // namespace framework
