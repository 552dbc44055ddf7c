#pragma once

#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Makes a folder read-only for this process while it lives. A normal user
// loses the write permission; root, who ignores permissions, gets a
// read-only bind mount in a mount namespace of this process's own, and when
// the system does not allow that, Works() is false and the test skips.
// Threads started afterwards from the calling thread see the same folder.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_works = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        m_mounted = ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_works = m_mounted && ::mount(nullptr, m_path.constData(), nullptr,
                                       MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
        else if (::geteuid() != 0)
            QFile::setPermissions(QFile::decodeName(m_path), QFileDevice::ReadOwner |
                                                                 QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Works() const { return m_works; }

private:
    QByteArray m_path;
    bool m_mounted = false;
    bool m_works = false;
};

} // namespace testsupport
