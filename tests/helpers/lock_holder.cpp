// Holds a classic (process-owned) fcntl write lock on a file, the kind the
// sibling wallet takes, until its standard input closes: lock_holder <file>
// Prints "locked" once it holds the lock.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lock_holder <file>\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT, 0644);
    if (fd < 0) {
        std::perror("lock_holder: open");
        return 1;
    }
    struct flock request;
    std::memset(&request, 0, sizeof request);
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLKW, &request) != 0) {
        std::perror("lock_holder: fcntl");
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {}
    return 0;
}
