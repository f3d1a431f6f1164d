#pragma once

#include <csignal>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qindrel::cli {

// How a Write ended.
enum class Written {
  kAll,
  kFailed,        // with the reason in `error`
  kStopped,       // `stop` was set while the output could take nothing
  kReaderClosed,  // the pipe's reader has gone
};

// Where the records go: a file, created or emptied when opened, or standard output. Each
// Write goes to the system at once, so what was written is there should the run end. No wait
// outlasts `stop` by more than a moment: not a FIFO without a reader, not a full pipe.
class OutputFile {
 public:
  // `path` "" or "-": standard output. Otherwise the file, or a message (in Chinese) why it
  // cannot be written; a message too when stopped while a FIFO had no reader. Like the
  // kernel's protected_symlinks, a symlink in a sticky, world-writable directory is followed
  // only when it belongs to the user or to the directory's owner: another user may have put
  // it there to point at a file of ours.
  static std::variant<std::unique_ptr<OutputFile>, std::string> Open(const std::string& path,
                                                                    const volatile std::sig_atomic_t& stop);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes `bytes`, records that end at `record_ends` (offsets, ascending, the last one the
  // size). A regular file is cut back to its length before this write when it fails, so it
  // never ends in part of a record. A pipe gets whole records: each write is at most PIPE_BUF,
  // which the system does in full or not at all, and ends at a record's end unless the record
  // alone is longer.
  Written Write(std::string_view bytes, std::span<const std::size_t> record_ends, std::string& error);
  bool IsTerminal() const { return terminal_; }
  // The path as given, "-" for standard output.
  const std::string& Name() const { return name_; }

 private:
  OutputFile(int fd, bool owned, std::string name, const volatile std::sig_atomic_t& stop);
  Written WriteRegular(std::string_view bytes, std::string& error);
  Written WriteStream(std::string_view bytes, std::span<const std::size_t> record_ends, std::string& error);

  int fd_;
  bool owned_;
  bool terminal_;
  bool regular_;
  std::string name_;
  const volatile std::sig_atomic_t& stop_;
};

// A system error number as a short Chinese phrase.
std::string ErrorText(int error_number);

}  // namespace qindrel::cli
