#include "util/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hexia {

bool WriteNewFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }
    written = close(fd) == 0 && written;
    if (!written)
        unlink(path.c_str());
    return written;
}

} // namespace hexia
