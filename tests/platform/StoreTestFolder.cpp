/*
 * Gives one test a directory of its own: the constructor creates it and the destructor deletes it.
 * SetImmutable remembers the paths it has locked, because the kernel refuses to delete an
 * immutable file. The destructor therefore unlocks those paths before it removes the tree.
 */
#include "platform/StoreTestFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

StoreTestFolder::StoreTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "emberkeep-store-XXXXXX").string();
    // mkdtemp writes the unique suffix over the six X's in place, so root_ can only be taken from
    // pattern afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
}

StoreTestFolder::~StoreTestFolder() {
    // Clearing appends nothing to immutable_, so the loop is not disturbed, and a path cleared
    // earlier is simply cleared again.
    for (const std::string& path : immutable_) SetImmutable(path, false);
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

std::string StoreTestFolder::Path(const std::string& name) const { return root_ + "/" + name; }

std::vector<std::string> StoreTestFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool StoreTestFolder::SetImmutable(const std::string& path, bool immutable) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the flags just read keep the file's other attributes.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    if (done && immutable) immutable_.push_back(path);
    return done;
}

std::string StoreTestFolder::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void StoreTestFolder::Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
