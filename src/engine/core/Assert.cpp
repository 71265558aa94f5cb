/*
 * Routes each failed assertion through one atomic handler pointer, which starts out as
 * AbortOnFailure and can be swapped while other threads read it.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cstdlib>

namespace engine {
namespace {

const Logger s_log{"Assert"};

void AbortOnFailure(const char* expression, const char* file, int line) {
    s_log.Error("failed: {} ({}:{})", expression, file, line);
    std::abort();
}

std::atomic<AssertHandler> g_handler{&AbortOnFailure};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // Null becomes the default here, so AssertFailed can call the handler unchecked.
    return g_handler.exchange(handler ? handler : &AbortOnFailure);
}

void AssertFailed(const char* expression, const char* file, int line) {
    g_handler.load()(expression, file, line);
}

}  // namespace engine
