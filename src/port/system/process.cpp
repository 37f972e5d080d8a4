#include "port/system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "port/failinjection.h"
#include "port/system/control.h"
#include "port/system/handles.h"
#include "port/system/lasterror.h"

namespace port {
namespace {

constexpr DWORD PackVersion(int major, int minor, int build) {
    return static_cast<DWORD>((major & 0xFF) | ((minor & 0xFF) << 8) | ((build & 0xFFFF) << 16));
}

std::atomic<DWORD> gVersion{
    PackVersion(control::kDefaultOsMajor, control::kDefaultOsMinor, control::kDefaultOsBuild)};

struct ProcessSettings {
    std::mutex mutex;
    std::function<void(int)> exitHandler;
    std::string lockFolder;
};

ProcessSettings& TheProcessSettings() {
    static ProcessSettings* settings = new ProcessSettings;
    return *settings;
}

// The knock socket's name beside the lock file: short (a socket's path holds at most 107 bytes),
// a hash of the whole instance name.
std::string KnockFileName(const char* name) {
    uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (const char* p = name; *p; ++p)
        hash = (hash ^ static_cast<unsigned char>(*p)) * 0x100000001B3u;
    char file[40];
    std::snprintf(file, sizeof file, "%016llx.knock", static_cast<unsigned long long>(hash));
    return file;
}

bool KnockAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The lock held, and the holder's knock socket: a second start of the program (another process
// of this user) connects to it to ask that the first show its window. A thread of the lock's own
// accepts the knocks and calls the handler the program set; a knock before one is set waits for
// it. Closing the lock ends the thread and removes the socket.
class InstanceLock : public KernelObject {
public:
    InstanceLock(int fd, const std::string& knockPath) : mFd(fd) {
        if (fd >= 0) Listen(knockPath);
    }
    ~InstanceLock() override {
        if (mListener.joinable()) {
            const char stop = 0;
            if (write(mStopPipe[1], &stop, 1) < 0) {
                // The pipe is ours and empty: a failed write leaves the poll's timeout to end it.
            }
            mListener.join();
        }
        for (int end : mStopPipe)
            if (end >= 0) close(end);
        if (mListenFd >= 0) {
            close(mListenFd);
            unlink(mKnockPath.c_str());
        }
        if (mFd >= 0) close(mFd);  // closing releases the lock
    }
    DWORD Wait(DWORD) override { return WAIT_FAILED; }

    void SetKnockHandler(std::function<void()> handler) {
        bool pending = false;
        {
            std::lock_guard<std::mutex> lock(mKnockMutex);
            mHandler = std::move(handler);
            pending = mHandler && mPendingKnock;
            if (pending) mPendingKnock = false;
        }
        if (pending) CallHandler();
    }

private:
    void Listen(const std::string& path) {
        sockaddr_un address;
        if (!KnockAddress(path, address)) return;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        // A socket left by a holder that ended without closing: the lock is ours now.
        unlink(path.c_str());
        const mode_t mask = umask(0077);
        const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        umask(mask);
        if (!bound || listen(fd, 4) != 0 || pipe2(mStopPipe, O_CLOEXEC) != 0) {
            if (bound) unlink(path.c_str());
            close(fd);
            mStopPipe[0] = mStopPipe[1] = -1;
            return;
        }
        mListenFd = fd;
        mKnockPath = path;
        mListener = std::thread([this] { AcceptKnocks(); });
    }

    void AcceptKnocks() {
        for (;;) {
            pollfd watched[2] = {{mListenFd, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (watched[1].revents != 0) return;
            if ((watched[0].revents & POLLIN) == 0) continue;
            int connection = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            // Only this user's programs may knock.
            ucred peer{};
            socklen_t size = sizeof peer;
            const bool ours = getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                              peer.uid == getuid();
            if (ours) {
                // The answer tells the second start that the knock was heard.
                const char heard = 1;
                if (write(connection, &heard, 1) < 0) {
                    // The second start went already; the window is shown all the same.
                }
            }
            close(connection);
            if (!ours) continue;
            bool call = false;
            {
                std::lock_guard<std::mutex> lock(mKnockMutex);
                call = static_cast<bool>(mHandler);
                if (!call) mPendingKnock = true;
            }
            if (call) CallHandler();
        }
    }

    void CallHandler() {
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> lock(mKnockMutex);
            handler = mHandler;
        }
        if (handler) handler();
    }

    int mFd;
    int mListenFd = -1;
    int mStopPipe[2] = {-1, -1};
    std::string mKnockPath;
    std::thread mListener;
    std::mutex mKnockMutex;
    std::function<void()> mHandler;
    bool mPendingKnock = false;
};

// A folder only this user can use: made with mode 0700, and refused when it is a link or owned
// by someone else.
bool PrivateFolder(const std::string& path) {
    mkdir(path.c_str(), 0700);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

std::string LockFolder() {
    {
        ProcessSettings& settings = TheProcessSettings();
        std::lock_guard<std::mutex> lock(settings.mutex);
        if (!settings.lockFolder.empty()) return settings.lockFolder;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/' && access(runtime, W_OK) == 0) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/umbrava-" + std::to_string(getuid());
    return PrivateFolder(folder) ? folder : std::string();
}

// The lock file's name: the instance name's plain characters, cut short enough for any file
// system; when anything was replaced or cut, a hash of the whole name keeps different names apart
// ("A/B" and "A_B", or long paths sharing their start).
std::string LockFileName(const char* name) {
    constexpr size_t kReadable = 120;
    std::string file;
    bool exact = true;
    uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (const char* p = name; *p; ++p) {
        char c = *p;
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        if (!plain) exact = false;
        if (file.size() < kReadable) {
            file += plain ? c : '_';
        } else {
            exact = false;
        }
    }
    if (!exact) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
        file += suffix;
    }
    return file + ".lock";
}

}  // namespace

namespace control {

void SetOsVersion(int major, int minor, int build) {
    gVersion.store(PackVersion(major, minor, build));
}

void SetExitHandler(std::function<void(int)> handler) {
    ProcessSettings& settings = TheProcessSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.exitHandler = std::move(handler);
}

void SetInstanceLockFolder(const std::string& path) {
    ProcessSettings& settings = TheProcessSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.lockFolder = path;
}

}  // namespace control
}  // namespace port

void ExitProcess(UINT exitCode) {
    std::function<void(int)> handler;
    {
        port::ProcessSettings& settings = port::TheProcessSettings();
        std::lock_guard<std::mutex> lock(settings.mutex);
        handler = settings.exitHandler;
    }
    if (handler) handler(static_cast<int>(exitCode));
    std::exit(static_cast<int>(exitCode));
}

DWORD GetVersion() {
    return port::gVersion.load();
}

HANDLE CreateInstanceMutexA(const char* name) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (port::ShouldFail("CreateInstanceMutexA")) return nullptr;
    std::string folder = port::LockFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string path = folder + "/" + port::LockFileName(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        fd = -1;
        error = ERROR_ALREADY_EXISTS;
    }
    HANDLE handle = port::AddHandle(
        std::make_shared<port::InstanceLock>(fd, folder + "/" + port::KnockFileName(name)));
    SetLastError(error);
    return handle;
}

void SetInstanceKnockHandler(HANDLE lock, std::function<void()> handler) {
    auto instance = std::dynamic_pointer_cast<port::InstanceLock>(port::LookupHandle(lock));
    if (instance != nullptr) instance->SetKnockHandler(std::move(handler));
}

BOOL KnockOnInstanceA(const char* name) {
    if (name == nullptr || *name == '\0') return FALSE;
    const std::string folder = port::LockFolder();
    sockaddr_un address;
    if (folder.empty() || !port::KnockAddress(folder + "/" + port::KnockFileName(name), address))
        return FALSE;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return FALSE;
    // The holder answers one byte once it has taken the knock; a holder that hangs is not
    // waited for longer than a second.
    timeval limit{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char heard = 0;
    const bool knocked = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                         read(fd, &heard, 1) == 1 && heard == 1;
    close(fd);
    return knocked ? TRUE : FALSE;
}
