#pragma once

namespace qindrel::harvest {

// libcurl's set-up for the whole process, for as long as this object lives. libcurl asks for it
// once, at the start of the program, before the program starts threads of its own: a fetch
// that has to do it itself may do it on a worker thread, while another thread uses what it
// sets up. Each program makes one at the top of main(). Where the set-up fails, every fetch
// fails.
class HttpLibrary {
 public:
  HttpLibrary();
  ~HttpLibrary();
  HttpLibrary(const HttpLibrary&) = delete;
  HttpLibrary& operator=(const HttpLibrary&) = delete;

 private:
  bool ready_;
};

}  // namespace qindrel::harvest
