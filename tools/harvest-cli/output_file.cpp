#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "terminal_text.h"

namespace qindrel::cli {
namespace {

// How often a wait looks at the stop flag.
constexpr int kStopCheckMs = 100;

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) close(fd);
  }
};

// The directory part of `path` and its last name: "a/b/c" gives "a/b" and "c", "c" gives "." and "c".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Whether the kernel's protected_symlinks would refuse to follow a symlink with owner
// `link_owner` in the directory `directory`.
bool IsPlantedSymlink(const struct stat& directory, uid_t link_owner) {
  const bool sticky_world_writable = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return sticky_world_writable && link_owner != geteuid() && link_owner != directory.st_uid;
}

}  // namespace

std::string ErrorText(int error_number) {
  switch (error_number) {
    case ENOENT: return "文件夹不存在";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case EACCES:
    case EPERM: return "没有写入权限";
    case EISDIR: return "这是一个文件夹";
    case EROFS: return "只读文件系统";
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "超出磁盘配额";
    case EFBIG: return "文件过大";
    case EPIPE: return "管道已关闭";
    case EIO: return "输入输出错误";
    default: return std::string("系统错误 ") + std::to_string(error_number) + "（" + std::strerror(error_number) + "）";
  }
}

OutputFile::OutputFile(int fd, bool owned, std::string name, const volatile std::sig_atomic_t& stop)
    : fd_(fd), owned_(owned), terminal_(isatty(fd) == 1), name_(std::move(name)), stop_(stop) {
  struct stat status {};
  regular_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

OutputFile::~OutputFile() {
  if (owned_) close(fd_);
}

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::Open(const std::string& path,
                                                                       const volatile std::sig_atomic_t& stop) {
  if (path.empty() || path == "-") return std::unique_ptr<OutputFile>(new OutputFile(STDOUT_FILENO, false, "-", stop));
  const std::string shown = TerminalSafe(path);
  const auto [directory_path, name] = SplitPath(path);
  // The directory is held open, so the checks and the open are about the same directory.
  const FileCloser directory{open(directory_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat directory_status {};
  if (directory.fd < 0 || fstat(directory.fd, &directory_status) != 0) return "无法写入 " + shown + "：" + ErrorText(errno);
  // Non-blocking, so that a FIFO without a reader fails at once (ENXIO) and is tried again
  // while not stopped, instead of blocking in open, where no signal ends the wait.
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  struct stat link {};
  if (fstatat(directory.fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
    if (IsPlantedSymlink(directory_status, link.st_uid)) {
      return "拒绝写入 " + shown + "：它是他人放在公共文件夹（粘滞位、人人可写）中的符号链接";
    }
    // Another user cannot replace a link that is not theirs in a sticky directory.
    flags &= ~O_NOFOLLOW;
  }
  // Without O_NOFOLLOW only for a link judged above; a link put in its place since fails with ELOOP.
  int fd = -1;
  while ((fd = openat(directory.fd, name.c_str(), flags, 0666)) < 0 && (errno == ENXIO || errno == EINTR)) {
    if (stop != 0) return "已中断：" + shown + " 没有读取方";
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopCheckMs));
  }
  if (fd < 0) return "无法写入 " + shown + "：" + ErrorText(errno == ELOOP ? EPERM : errno);
  // Writes wait as usual again (a full pipe is waited for with poll).
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, true, path, stop));
}

Written OutputFile::Write(std::string_view bytes, std::span<const std::size_t> record_ends, std::string& error) {
  return regular_ ? WriteRegular(bytes, error) : WriteStream(bytes, record_ends, error);
}

Written OutputFile::WriteRegular(std::string_view bytes, std::string& error) {
  const off_t before = lseek(fd_, 0, SEEK_CUR);
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "写入 " + TerminalSafe(name_) + " 失败：" + ErrorText(written < 0 ? errno : ENOSPC);
      if (before >= 0 && ftruncate(fd_, before) == 0) lseek(fd_, before, SEEK_SET);
      return Written::kFailed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Written::kAll;
}

Written OutputFile::WriteStream(std::string_view bytes, std::span<const std::size_t> record_ends, std::string& error) {
  std::size_t done = 0;
  auto next_end = record_ends.begin();
  while (done < bytes.size()) {
    // As many whole records as PIPE_BUF holds; a longer record goes in PIPE_BUF pieces.
    while (next_end != record_ends.end() && *next_end <= done) ++next_end;
    std::size_t end = done + PIPE_BUF < bytes.size() ? done + PIPE_BUF : bytes.size();
    if (next_end != record_ends.end() && *next_end <= end) {
      auto last = next_end;
      while (last + 1 != record_ends.end() && *(last + 1) <= end) ++last;
      end = *last;
    }
    // A pipe reports writable while PIPE_BUF bytes fit, so the write after it does not block.
    pollfd ready{fd_, POLLOUT, 0};
    int polled = 0;
    while ((polled = poll(&ready, 1, kStopCheckMs)) == 0 || (polled < 0 && errno == EINTR)) {
      if (stop_ != 0) return Written::kStopped;
    }
    if (stop_ != 0) return Written::kStopped;
    const ssize_t written = write(fd_, bytes.data() + done, end - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) return Written::kReaderClosed;
    if (written <= 0) {
      error = "写入 " + TerminalSafe(name_) + " 失败：" + ErrorText(written < 0 ? errno : ENOSPC);
      return Written::kFailed;
    }
    done += static_cast<std::size_t>(written);
  }
  return Written::kAll;
}

}  // namespace qindrel::cli
