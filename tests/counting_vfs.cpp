#include "tests/counting_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace storetest {
namespace {

CountingVfs counters;
// Null until the first countingVfs() call. The vfs functions use it unchecked, because SQLite can
// reach them only through the layer which that call registers.
sqlite3_vfs* real = nullptr;

// Our file: the real one lives right behind it.
struct File {
    // Must stay the first member: SQLite knows the file by this address and reads pMethods there,
    // and cast() turns the same address back into a File.
    sqlite3_file base;
    // The address sizeof(File) bytes on, inside the one block that SQLite allocates from szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* cast(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

// The forwarders take the real file's own method table and hand it the real file, since the real
// layer keeps its state in that object and not in ours.
int fileClose(sqlite3_file* f) { return cast(f)->real()->pMethods->xClose(cast(f)->real()); }
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return cast(f)->real()->pMethods->xRead(cast(f)->real(), p, n, off);
}
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    // Refused before the real layer is called, so no part of the write lands. Reads, truncation
    // and syncs still pass while the flag is set.
    if (counters.diskFull) return SQLITE_FULL;
    return cast(f)->real()->pMethods->xWrite(cast(f)->real(), p, n, off);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return cast(f)->real()->pMethods->xTruncate(cast(f)->real(), size);
}
int fileSync(sqlite3_file* f, int flags) {
    // Counted before forwarding, so a sync that fails counts too.
    ++counters.syncs;
    return cast(f)->real()->pMethods->xSync(cast(f)->real(), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return cast(f)->real()->pMethods->xFileSize(cast(f)->real(), size); }
int fileLock(sqlite3_file* f, int l) { return cast(f)->real()->pMethods->xLock(cast(f)->real(), l); }
int fileUnlock(sqlite3_file* f, int l) { return cast(f)->real()->pMethods->xUnlock(cast(f)->real(), l); }
int fileCheckLock(sqlite3_file* f, int* out) {
    return cast(f)->real()->pMethods->xCheckReservedLock(cast(f)->real(), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return cast(f)->real()->pMethods->xFileControl(cast(f)->real(), op, arg);
}
int fileSectorSize(sqlite3_file* f) { return cast(f)->real()->pMethods->xSectorSize(cast(f)->real()); }
int fileDevice(sqlite3_file* f) { return cast(f)->real()->pMethods->xDeviceCharacteristics(cast(f)->real()); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return cast(f)->real()->pMethods->xShmMap(cast(f)->real(), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return cast(f)->real()->pMethods->xShmLock(cast(f)->real(), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { cast(f)->real()->pMethods->xShmBarrier(cast(f)->real()); }
int fileShmUnmap(sqlite3_file* f, int del) { return cast(f)->real()->pMethods->xShmUnmap(cast(f)->real(), del); }

// Version 2 ends with the shared memory methods that WAL needs. The two nulls are the
// memory-mapping pair of version 3, which SQLite does not consult at this version.
const sqlite3_io_methods kMethods = {
    2,           fileClose,  fileRead,          fileWrite,    fileTruncate,    fileSync,
    fileSize,    fileLock,   fileUnlock,        fileCheckLock, fileControl,    fileSectorSize,
    fileDevice,  fileShmMap, fileShmLock,       fileShmBarrier, fileShmUnmap,  nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = cast(f);
    // SQLite closes a file whose pMethods is set even when its open failed, so the table goes in
    // only after the real open succeeded.
    file->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->real(), flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int sync) { return real->xDelete(real, name, sync); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int vfsLastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError(real, n, out); }
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { real->xDlError(real, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return real->xDlSym(real, lib, sym); }
void vfsDlClose(sqlite3_vfs*, void* lib) { real->xDlClose(real, lib); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }

// Static because SQLite keeps the pointer it is given at registration.
sqlite3_vfs layer;

}  // namespace

CountingVfs& countingVfs() {
    if (!real) {
        real = sqlite3_vfs_find(nullptr);
        if (!real) throw std::runtime_error("no default SQLite file layer");
        layer = {};
        // Version 2 adds xCurrentTimeInt64; the system call hooks of version 3 are not offered
        // here.
        layer.iVersion = 2;
        // Room for both objects: with a File of 8 bytes and a real size of 120, SQLite allocates
        // 128 and the real file starts at byte 8.
        layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        layer.mxPathname = real->mxPathname;
        layer.zName = kCountingVfs;
        layer.xOpen = vfsOpen;
        layer.xDelete = vfsDelete;
        layer.xAccess = vfsAccess;
        layer.xFullPathname = vfsFullPathname;
        layer.xDlOpen = vfsDlOpen;
        layer.xDlError = vfsDlError;
        layer.xDlSym = vfsDlSym;
        layer.xDlClose = vfsDlClose;
        layer.xRandomness = vfsRandomness;
        layer.xSleep = vfsSleep;
        layer.xCurrentTime = vfsCurrentTime;
        layer.xGetLastError = vfsLastError;
        layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // The 0 keeps the default layer as it is; only connections that ask for this one by name
        // pass through it.
        if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) throw std::runtime_error("cannot register the file layer");
    }
    return counters;
}

namespace {

using OpenCall = int (*)(const char*, int, int);
FailingOpens failing;
OpenCall realOpen = nullptr;

int failingOpen(const char* path, int flags, int mode) {
    // The slash keeps neighbours out: folder /tmp/a matches /tmp/a/x but not /tmp/ab/x.
    if (!failing.folder.empty() && std::string_view(path).starts_with(failing.folder + "/")) {
        // Runs before the existence test below, so a file that the hook makes or removes changes
        // whether this open counts as creating.
        if (failing.beforeOpen) failing.beforeOpen(path);
        const bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
        // O_CREAT on a file that already exists makes nothing new, hence the look at the disk.
        const bool creates = (flags & O_CREAT) != 0 && ::access(path, F_OK) != 0;
        if (failing.error != 0 && (failing.creatingOnly ? creates : writes)) {
            errno = failing.error;
            return -1;
        }
    }
    return realOpen(path, flags, mode);
}

const bool failingOpenInPlace = [] {
    sqlite3_vfs* unixLayer = sqlite3_vfs_find("unix");
    if (!unixLayer || unixLayer->iVersion < 3) return false;
    // Fetched before the replacement goes in; afterwards the same question would return
    // failingOpen, which would then call itself.
    realOpen = reinterpret_cast<OpenCall>(unixLayer->xGetSystemCall(unixLayer, "open"));
    return realOpen && unixLayer->xSetSystemCall(unixLayer, "open",
                                                 reinterpret_cast<sqlite3_syscall_ptr>(&failingOpen)) == SQLITE_OK;
}();

}  // namespace

FailingOpens& failingOpens() {
    if (!failingOpenInPlace) throw std::runtime_error("cannot replace the open of SQLite's unix layer");
    return failing;
}

}  // namespace storetest
