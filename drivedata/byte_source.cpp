#include "drivedata/byte_source.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo::drivedata {

std::vector<std::uint8_t> ByteSource::bytes(std::uint64_t offset, std::uint64_t length) const {
    if (offset >= size()) {
        return {};
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min(length, size() - offset)));
    out.resize(read(offset, out));
    return out;
}

std::size_t MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return n;
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

FileSource::~FileSource() {
    ::close(fd_);
}

std::size_t FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    while (done < out.size() && offset + done < size_) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n <= 0) {
            break; // a read error reads as the end
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool readSmallFile(const std::string& path, std::uint64_t maxBytes, std::string& out) {
    const auto file = FileSource::open(path);
    if (!file || file->size() > maxBytes) {
        return false;
    }
    out.assign(static_cast<std::size_t>(file->size()), '\0');
    out.resize(file->read(0, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size())));
    return true;
}

} // namespace kivo::drivedata
