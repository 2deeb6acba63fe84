// A disk that fills up on demand: while it is full, every write of SQLite to any file answers "the disk is
// full", as a real full disk does; everything else goes to the real files. Made, it serves every store opened
// from then on; gone, the real disk is back.
#pragma once

namespace vtest {

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Installed() const { return installed_; }
    void SetFull(bool full);

private:
    bool installed_ = false;
};

}  // namespace vtest
