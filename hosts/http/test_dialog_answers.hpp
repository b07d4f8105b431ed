// Scripted answers to file dialogs, for tests that drive browser mode where no
// person can pick a file. The environment variable FENROW_TEST_DIALOG_ANSWERS
// names a JSON file holding the answers still to be given, in order:
//
//     ["/tmp/backup.db", null]
//
// Each open or save dialog takes the first answer, a path (chosen) or null
// (cancelled), and writes the rest back, so a test may refill the file between
// steps. A missing, unreadable or empty queue answers as cancelled; a damaged
// file is left as it is. Header-only so the backend tests can use it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "app/config_files.hpp"
#include "util/json.hpp"
#include "util/log.hpp"

namespace fenrow {

inline constexpr const char* kTestDialogAnswersVariable = "FENROW_TEST_DIALOG_ANSWERS";

// The answers file named by the environment, or nothing outside tests.
inline std::optional<std::string> testDialogAnswersFile() {
    const char* path = std::getenv(kTestDialogAnswersVariable);
    if (!path || !path[0]) return std::nullopt;
    return std::string(path);
}

// Takes the next answer from the file: a chosen path, or nothing for cancelled.
inline std::optional<std::string> takeTestDialogAnswer(const std::string& file) {
    static std::mutex queueLock;
    std::lock_guard guard(queueLock);

    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json queue = Json::parse(text.str(), nullptr, false);
    if (queue.is_discarded() || !queue.is_array()) {
        if (in.is_open()) logf("dialog answers: {} is not a JSON array; answering as cancelled", file);
        return std::nullopt;
    }
    if (queue.empty()) return std::nullopt;

    Json answer = queue.front();
    queue.erase(queue.begin());
    if (auto written = writeFileAtomically(file, queue.dump()); !written) {
        logf("dialog answers: {}", written.error());
    }
    if (answer.is_string()) return answer.get<std::string>();
    return std::nullopt;
}

}  // namespace fenrow
