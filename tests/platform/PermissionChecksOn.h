// PermissionChecksOn: while alive, permission bits stop this thread (and threads it starts) even
// when the tests run as root, by dropping the two capabilities that override them. Test thread.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvel::test {

class PermissionChecksOn {
public:
    PermissionChecksOn()
    {
        if (::geteuid() != 0) {
            m_applies = true; // permission bits already apply
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, lowered) == 0;
        m_applies = m_dropped;
    }
    PermissionChecksOn(const PermissionChecksOn&) = delete;
    PermissionChecksOn& operator=(const PermissionChecksOn&) = delete;
    ~PermissionChecksOn()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

    /// False when this thread could not give up the override: skip the test then.
    bool applies() const { return m_applies; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_applies = false;
};

} // namespace quorvel::test
