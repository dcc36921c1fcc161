// The closed-descriptor guard of both programs.
//
// A standard descriptor that is closed when the program starts would be
// handed to the first file the run opens: standard output would then write
// into that file, or a file would be read as standard input. Each closed one
// is filled with the null device opened the wrong way round, so that every
// use of it fails and is reported as the closed stream it is.
#ifndef STD_FDS_H
#define STD_FDS_H

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// Fills each closed standard descriptor as described above.
inline void fill_closed_std_fds()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int nfd = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (nfd >= 0 && nfd != fd) {
            dup2(nfd, fd);
            close(nfd);
        }
    }
}

#endif
