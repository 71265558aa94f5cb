// An append-only file of JSON lines: how the desktop back ends of the outside services (ads,
// analytics, the device bridge) leave a record a run can be checked against. The file opens at
// the first line and every line is flushed, so a run that is killed keeps what it wrote. An
// empty path records nothing; a file that can not be opened is reported once and then ignored.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <fstream>

namespace KivSpace {

class JsonlJournal {
public:
    JsonlJournal() = default;
    explicit JsonlJournal(std::filesystem::path file) : m_file(std::move(file)) {}

    void Write(const nlohmann::json& line);
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::ofstream m_out;
    bool m_failed = false;
};

}  // namespace KivSpace
