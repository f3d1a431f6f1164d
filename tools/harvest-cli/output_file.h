#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace qindrel::cli {

// Where the records go: a file, created or emptied when opened, or standard output. Each
// Write goes to the system at once, so what was written is there should the run end.
class OutputFile {
 public:
  // `path` "" or "-": standard output. Otherwise the file, or a message (in Chinese) why it
  // cannot be written.
  static std::variant<std::unique_ptr<OutputFile>, std::string> Open(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of `bytes`; false, with a message in `error`, when that fails. A regular file is
  // then cut back to its length before this write, so it never ends in part of one.
  bool Write(std::string_view bytes, std::string& error);
  bool IsTerminal() const { return terminal_; }
  // The path as given, "-" for standard output.
  const std::string& Name() const { return name_; }

 private:
  OutputFile(int fd, bool owned, std::string name);

  int fd_;
  bool owned_;
  bool terminal_;
  std::string name_;
};

// A system error number as a short Chinese phrase.
std::string ErrorText(int error_number);

}  // namespace qindrel::cli
