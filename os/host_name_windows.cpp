#include <windows.h>

#include "os/host_name.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {

// The DNS host name, as other devices on the network know the computer.
std::optional<std::string> hostName() {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size) || size == 0) return std::nullopt;
    return narrow(std::wstring_view(name, size));
}

}  // namespace fenrow
