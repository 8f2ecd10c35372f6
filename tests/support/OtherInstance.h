// Another running instance of the program, for the tests of the instance
// folders: a child process makes its own instance folder under the root,
// puts the files named into it and holds it until End(); then it ends without
// cleaning up, as a crash would.
#pragma once

#include "framework/os/InstanceFolder.h"
#include "tests/support/ScratchFolder.h"

#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class COtherInstance
{
public:
    COtherInstance(const CString& root, std::initializer_list<const char*> files)
    {
        if (pipe(m_ready) != 0 || pipe(m_go) != 0)
            return;
        m_child = fork();
        if (m_child == 0)
        {
            CInstanceFolder own;
            if (!own.Create(root))
                _exit(1);
            const std::string path = own.GetPath().Str();
            for (const char* file : files)
                Touch(path + "/" + file);
            if (write(m_ready[1], path.c_str(), path.size()) != static_cast<ssize_t>(path.size()))
                _exit(2);
            char c;
            _exit(read(m_go[0], &c, 1) == 1 ? 0 : 3);
        }
        // Our copy of the write end closed, a child that fails before it
        // writes ends the read instead of leaving it waiting for good.
        close(m_ready[1]);
        m_ready[1] = -1;
        char buf[512] = {};
        if (m_child > 0 && read(m_ready[0], buf, sizeof buf - 1) > 0)
            m_folder = buf;
    }
    ~COtherInstance()
    {
        End();
        for (int fd : {m_ready[0], m_ready[1], m_go[0], m_go[1]})
            if (fd >= 0)
                close(fd);
    }
    COtherInstance(const COtherInstance&) = delete;
    COtherInstance& operator=(const COtherInstance&) = delete;

    // The instance's folder; empty when it could not be made.
    const std::string& Folder() const { return m_folder; }

    // Lets the instance end and waits for it: its exit status, 0 when all
    // went well, -1 when it never ran or could not be waited for.
    int End()
    {
        if (m_child <= 0)
            return -1;
        const pid_t child = m_child;
        m_child = -1;
        // The read end stays open here, so the write cannot fail for want
        // of a reader, and the child, which waits for it, always ends.
        const bool told = write(m_go[1], "x", 1) == 1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !told || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    pid_t m_child = -1;
    std::string m_folder;
};
