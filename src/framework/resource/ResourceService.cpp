/*
 * Checks asset paths, finds their files under the roots and reads them, either at once through
 * ReadNow or from a queue. LoadAsset only adds to the queue; Update takes a batch from it, passes
 * each request to ReadNow and calls the matching callback. Every read goes through the same path
 * check, so a refused path ends as an ordinary load failure.
 */
#include "framework/resource/ResourceService.h"

#include "engine/core/FileRead.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

namespace framework {

namespace {

const engine::Logger s_log{"Resource"};

// Load times are statistics for the log, not game time, so a steady clock is the right source.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Reads at most kMaxAssetFileBytes, and wraps the reader's reason in a message that names the
// file.
bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::string why;
    if (!engine::ReadRegularFile(file, engine::limits::kMaxAssetFileBytes, out, why)) {
        error = "Can not read file '" + file.string() + "': " + why + ".";
        return false;
    }
    return true;
}

}  // namespace

void ResourceService::AddRoot(std::filesystem::path root) {
    m_roots.push_back(std::move(root));
}

bool ResourceService::IsValidAssetPath(std::string_view assetPath, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (assetPath.empty()) return refuse("the asset path is empty");
    // The prefix test below would refuse these too; testing first gives the clearer reason. The
    // colon in second place catches drive paths such as "C:/x".
    if (assetPath.front() == '/' || assetPath.front() == '\\' ||
        (assetPath.size() > 1 && assetPath[1] == ':'))
        return refuse("the asset path is absolute");
    if (!assetPath.starts_with(kAssetPrefix))
        return refuse("the asset path does not start with 'Assets/GameMain/'");
    const std::string_view rest = assetPath.substr(kAssetPrefix.size());
    if (rest.empty()) return refuse("the asset path names no file");
    // Both separators count: a data file written on another system must not sneak a "..\" through.
    size_t start = 0;
    // Compares whole components, so "a..b" passes. For the rest "a/../b" the first component is
    // "a" (0 to 1), the next starts at 2, ends at 4 and is "..", which is refused. A trailing
    // separator leaves start equal to the size, where substr still gives an empty component.
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = rest.size();
        if (rest.substr(start, end - start) == "..") return refuse("the asset path has a '..' component");
        start = end + 1;
    }
    if (assetPath.find('\0') != std::string_view::npos) return refuse("the asset path has a NUL character");
    return true;
}

std::filesystem::path ResourceService::Resolve(std::string_view assetPath) const {
    // Checked here as well because callers can come straight to Resolve without ReadNow.
    if (!IsValidAssetPath(assetPath)) return {};
    const std::filesystem::path rest{std::string(assetPath.substr(kAssetPrefix.size()))};
    for (const auto& root : m_roots) {
        std::filesystem::path candidate = root / rest;
        std::error_code ec;
        // The error_code overload does not throw, so a root that is missing or can not be read
        // counts as not having the file and the search goes on. A file in an earlier root hides
        // one of the same name in a later root.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool ResourceService::ReadNow(std::string_view assetPath, std::string& out, std::string& error) const {
    std::string why;
    if (!IsValidAssetPath(assetPath, &why)) {
        error = "Asset path '" + std::string(assetPath) + "' is refused: " + why + ".";
        return false;
    }
    const std::filesystem::path file = Resolve(assetPath);
    if (file.empty()) {
        error = "Can not find asset '" + std::string(assetPath) + "' under any resource root.";
        return false;
    }
    return ReadFile(file, out, error);
}

void ResourceService::LoadAsset(std::string assetPath, int priority, LoadAssetCallbacks callbacks) {
    std::string why;
    if (!IsValidAssetPath(assetPath, &why)) {
        // Still reported through the queue so callers see one behaviour: the answer comes in Update.
        s_log.Error("Asset path '{}' is refused: {}.", assetPath, why);
    }
    // A refused path is queued too; ReadNow refuses it again in Update, and that is what calls
    // onFailure.
    m_queue.emplace(priority, Request{std::move(assetPath), std::move(callbacks), NowSeconds()});
}

void ResourceService::Update() {
    if (m_queue.empty()) return;
    // Take this update's share first: loads queued by the callbacks below wait for the next update.
    const size_t limit = m_maxLoadsPerUpdate > 0 ? static_cast<size_t>(m_maxLoadsPerUpdate) : m_queue.size();
    std::vector<Request> batch;
    batch.reserve(std::min(limit, m_queue.size()));
    // The queue is ordered by descending priority, so begin() is the next request due. With a
    // limit of 2 and priorities 1, 5, 5 queued in that order, both fives are taken and the 1
    // waits.
    while (!m_queue.empty() && batch.size() < limit) {
        batch.push_back(std::move(m_queue.begin()->second));
        m_queue.erase(m_queue.begin());
    }
    for (Request& request : batch) {
        std::string bytes;
        std::string error;
        if (ReadNow(request.assetPath, bytes, error)) {
            if (request.callbacks.onSuccess) {
                // Covers the wait in the queue as well as the read, since queuedAt was set in
                // LoadAsset.
                const auto seconds = static_cast<float>(NowSeconds() - request.queuedAt);
                request.callbacks.onSuccess(request.assetPath, bytes, seconds);
            }
        } else {
            s_log.Warn("Load asset '{}' failure: {}", request.assetPath, error);
            if (request.callbacks.onFailure) request.callbacks.onFailure(request.assetPath, error);
        }
    }
}

}  // namespace framework
