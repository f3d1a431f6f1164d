#pragma once

#include <QByteArray>
#include <filesystem>

// The file-system calls of placing the skin library. Paths are the system's own bytes.
namespace qindrel::skin::platform {

// True when a directory entry of that name exists: a file, a folder, a FIFO, or a symbolic
// link, even one that points nowhere.
bool EntryExists(const std::filesystem::path& path);

// A file written whole before it takes its final name: made new and empty beside `target`
// under a unique name, and removed again on destruction unless it was placed.
class ScratchFile {
 public:
  explicit ScratchFile(const std::filesystem::path& target);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Writes all of `bytes` and forces them to the disk; false when any of that failed.
  bool Write(const QByteArray& bytes);
  // Gives the file the target's name (readable by all, writable by its owner) unless an entry
  // of that name exists, which is never replaced. False when the target was not created.
  bool Place();

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace qindrel::skin::platform
