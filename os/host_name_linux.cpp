/*
 * Reads the host name through gethostname and answers nothing when that call fails.
 */
#include <unistd.h>

#include <array>

#include "os/host_name.hpp"

namespace fenrow {

std::optional<std::string> hostName() {
    std::array<char, 256> name{};
    // Passing one byte less than the buffer keeps its last byte zero, so the name still ends even
    // if cut short.
    if (::gethostname(name.data(), name.size() - 1) != 0) return std::nullopt;
    return std::string(name.data());
}

}  // namespace fenrow
