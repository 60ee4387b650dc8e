#pragma once
#include <string>
#include <vector>

// A fresh folder for one test under the system's temporary folder, removed with
// everything in it when the test ends.
class StoreTestFolder {
public:
    StoreTestFolder();
    ~StoreTestFolder();
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;

    std::string Path(const std::string& name) const;
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Names() const;

    // Sets or clears the immutable attribute, which stops writes even by root
    // (tests run as root, where permission bits stop nothing). False where the
    // file system or the process's capabilities do not allow it.
    bool SetImmutable(const std::string& path, bool immutable);

    static std::string Read(const std::string& path);
    static void Write(const std::string& path, const std::string& bytes);

private:
    std::string root_;
    std::vector<std::string> immutable_;
};
