#pragma once

namespace qindrel::harvest {

// libcurl's set-up for the whole process, for as long as this object lives. libcurl asks for it
// once, before the program's threads use libcurl: a fetch that has to do it itself may do it on
// a worker thread, while another thread uses what it sets up. qindrel-harvest makes one at the
// top of main(); the window makes one on its own thread just before its first fetch thread
// starts, so that loading libcurl and its libraries does not delay its first paint. Where the
// set-up fails, every fetch fails.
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
