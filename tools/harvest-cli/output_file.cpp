#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal_text.h"

namespace qindrel::cli {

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

OutputFile::OutputFile(int fd, bool owned, std::string name)
    : fd_(fd), owned_(owned), terminal_(isatty(fd) == 1), name_(std::move(name)) {}

OutputFile::~OutputFile() {
  if (owned_) close(fd_);
}

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::Open(const std::string& path) {
  if (path.empty() || path == "-") return std::unique_ptr<OutputFile>(new OutputFile(STDOUT_FILENO, false, "-"));
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "无法写入 " + TerminalSafe(path) + "：" + ErrorText(errno);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, true, path));
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  // Only a regular file can be cut back; a pipe or a terminal keeps what got through.
  struct stat status {};
  const bool regular = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  const off_t before = regular ? lseek(fd_, 0, SEEK_CUR) : -1;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int failure = written < 0 ? errno : ENOSPC;
      error = "写入 " + TerminalSafe(name_) + " 失败：" + ErrorText(failure);
      if (before >= 0 && ftruncate(fd_, before) == 0) lseek(fd_, before, SEEK_SET);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace qindrel::cli
